// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/active_model.h"

#include "buffer/hex_text.h"
#include "devices/key_words.h"
#include "devices/memory_map_keys.h"
#include "platform/number_reader.h"
#include "platform/ascii_case.h"

#include <algorithm>
#include <array>
#include <string>

namespace halvren {
namespace {

// Characters first..last (1-based, inclusive) of the text, as far as they exist.
std::string_view characters(std::string_view text, std::size_t first, std::size_t last) {
  // Callers pass a first of 1 or more. A start past the end gives empty text, and substr clamps
  // the length. So on "3FFF 3FFF" (9 characters), characters 11-14 are empty and characters 6-9
  // are "3FFF".
  if (first > text.size()) return {};
  return text.substr(first - 1, last - first + 1);
}

// The size a memory gets from its device file text: the number, or 0 when the number
// lies beyond what the word-address map can hold.
std::int32_t memorySize(std::string_view text, std::int32_t largest) {
  // Only the upper bound is checked here. With largest 2048, "4096" gives 0 and "1024" stays 1024.
  const std::int32_t size = ReadNumber(text);
  return size > largest ? 0 : size;
}

// The erased values at their fixed places: characters 1-4, 6-9 and 11-14.
std::array<std::int32_t, 4> erasedValues(std::string_view text) {
  // Upper-casing first lets lower-case hex digits read as well. Item 0 is a fixed 0, so items 1 to
  // 3 line up with configuration words 1 to 3, each read from its own four characters.
  const std::string erased = AsciiUpper(text);
  return {0, parseHex4(characters(erased, 1, 4)), parseHex4(characters(erased, 6, 9)),
          parseHex4(characters(erased, 11, 14))};
}

}  // namespace

int DeclaredConfigWords(const DeviceModel& model) {
  // Absent text means two words. Text that is present but out of range gives 0, which
  // ActivateModel uses as 2 and ModelSizeProblem reports. Example: "1" gives 1 only for a model
  // with its own map, else 0.
  if (model.configWordsText.empty()) return 2;
  const std::int32_t words = ReadNumber(model.configWordsText);
  const int fewest = ReadMemoryMap(model).ownMap ? 1 : 2;
  return words >= fewest && words <= kMaxConfigWords ? words : 0;
}

namespace {

// The largest FLASH a map leaves room for: program memory ends where the configuration
// space begins.
std::int32_t largestFlash(const MemoryMap& map) {
  // Each configuration-space address caps the size: if the user IDs begin at word N below
  // kMaxFlashWords, FLASH can hold at most N words.
  std::int32_t largest = kMaxFlashWords;
  for (const std::int32_t word : {map.userIdWord, map.deviceIdWord, map.configWord})
    largest = std::min(largest, word);
  return largest;
}

// "osccal:" and "bandgap:": one hexadecimal word each; -1 when absent or unreadable.
std::int32_t optionalWord(const std::string& text) {
  // Only text of exactly one blank-separated word is read; empty text or two words such as "2FF
  // 3FF" give -1 without looking at the digits.
  const std::vector<std::string_view> words = BlankSeparatedWords(text);
  return words.size() == 1 ? HexWordValue(words[0]) : -1;
}

}  // namespace

InstructionList SplitInstructions(std::string_view script) {
  std::string t = AsciiLower(script);
  // The trailing comma makes every find below succeed, so each item ends at a comma and the loop
  // ends. Example: "A,B" becomes "a,b," and gives items "", "a", "b" (count 2). An empty script
  // gives one empty instruction (count 1), and "a,,b" keeps the empty middle item.
  if (t.empty() || t.back() != ',') t += ',';
  InstructionList list;
  std::size_t start = 0;
  while (start < t.size()) {
    const std::size_t comma = t.find(',', start);
    list.items.push_back(t.substr(start, comma - start));
    start = comma + 1;
  }
  return list;
}

bool ActivateModel(const DeviceTable& table, ActiveModel& active, MemoryBuffer& buffer) {
  // This is checked before any field is written, so a bad number leaves both active and buffer as
  // they were.
  if (active.index < 1 || active.index > table.count()) return false;
  const DeviceModel& m = table.model(active.index);
  active.name = m.name;
  const MemoryMapReading map = ReadMemoryMap(m);
  // A map with an unreadable key falls back to kEnhancedMidrangeMap, so the buffer always gets a
  // map to bound FLASH against.
  buffer.map = map.badKey.empty() ? map.map : kEnhancedMidrangeMap;
  buffer.flashSize = memorySize(m.flashText, largestFlash(buffer.map));
  buffer.eepromSize = memorySize(m.eepromText, kMaxEepromBytes);
  const int declared = DeclaredConfigWords(m);
  // An invalid declaration (0) is used as 2, so the buffer never holds 0 configuration words.
  buffer.configWords = declared == 0 ? 2 : declared;
  buffer.configErased = erasedValues(m.configErasedText);
  // Items beyond the model's configuration words hold an erased word.
  for (std::size_t i = static_cast<std::size_t>(buffer.configWords) + 1; i < buffer.configErased.size(); ++i)
    buffer.configErased[i] = kErasedFlashWord;
  const std::int32_t osccal = optionalWord(m.osccalText);
  // The oscillator calibration word must lie inside FLASH; with a FLASH size of 0 no word
  // qualifies and -1 is kept. The map gets the same value so both agree.
  active.oscCalWord = osccal >= 0 && osccal < buffer.flashSize ? osccal : -1;
  buffer.map.oscCalWord = active.oscCalWord;
  const std::int32_t bandgap = optionalWord(m.bandgapText);
  active.bandgapBits = bandgap > 0 && bandgap <= kErasedFlashWord ? bandgap : 0;
  const std::int32_t protect = optionalWord(m.codeProtectText);
  // An invalid or absent codeprotect text leaves the bits the map already holds.
  if (protect > 0 && protect <= kErasedFlashWord) buffer.map.codeProtectBits = protect;
  const VoltageReading vpp = ReadProgrammingVoltage(m.vppText);
  // An invalid "vpp:" does not fail the activation; it falls back to a default-constructed
  // voltage.
  active.voltage = vpp.valid ? vpp.voltage : ProgrammingVoltage{};
  const std::string sequence = AsciiLower(m.voltageSeqText);
  // Any text other than these two leaves voltageSequence as it was before this call.
  if (sequence == "vddvpp") active.voltageSequence = kVddBeforeVpp;
  if (sequence == "vppvdd") active.voltageSequence = kVppBeforeVdd;
  const std::int32_t time = ReadNumber(m.progTimeText);
  // A wait blocks the window: only the times the Options menu accepts are taken.
  active.programmingTime = time >= kMinProgrammingTimeMs && time <= kMaxProgrammingTimeMs ? time : 0;
  active.pageSize = ReadNumber(m.pageSizeText);
  active.deviceIds = ModelDeviceIds(m);
  active.checksumMasks = ParseChecksumMasks(m.checksumMaskText, buffer.configWords);
  active.storedBits = ParseChecksumMasks(m.configStoredText, buffer.configWords);
  // An absent or malformed "configstored:" makes Verify and Blank Check compare the checksum-mask
  // bits instead.
  if (active.storedBits.status != ChecksumMasks::Status::Valid) active.storedBits = active.checksumMasks;
  active.eraseInstructions = SplitInstructions(m.eraseScript);
  active.programInstructions = SplitInstructions(m.programScript);
  active.readInstructions = SplitInstructions(m.readScript);
  active.blankCheckInstructions = SplitInstructions(m.blankCheckScript);
  active.verifyInstructions = SplitInstructions(m.verifyScript);
  return true;
}

std::string ModelSizeProblem(const DeviceModel& model) {
  // Every problem is collected, each ending in CR LF, so the user sees all faults of the entry at
  // once.
  std::string problems;
  const MemoryMapReading map = ReadMemoryMap(model);
  if (!map.badKey.empty()) problems += "Its '" + map.badKey + "' " + map.why + ".\r\n";
  const std::int32_t largest = largestFlash(map.map);
  const std::int32_t flash = ReadNumber(model.flashText);
  if (flash < 1 || flash > largest) {
    problems += "Its FLASH size " + std::to_string(flash) + " lies outside 1 to " + std::to_string(largest) +
                " words: its FLASH memory cannot be used.\r\n";
  }
  const struct {
    const char* key;
    const std::string& text;
    std::int32_t smallest, largest;
  } calibrationKeys[] = {{"osccal:", model.osccalText, 0, std::max(flash, 0) - 1},  // no word fits in no FLASH
                         {"bandgap:", model.bandgapText, 1, kErasedFlashWord},
                         {"codeprotect:", model.codeProtectText, 1, kErasedFlashWord}};
  for (const auto& w : calibrationKeys) {
    // An absent key is no problem here. A present key that optionalWord cannot read gives -1,
    // which lies below every smallest bound and is reported.
    if (w.text.empty()) continue;
    const std::int32_t value = optionalWord(w.text);
    if (value < w.smallest || value > w.largest)
      problems += "Its '" + std::string(w.key) + " " + w.text + "' is not one hexadecimal word of up to " +
                  hex4h(std::max(w.largest, 0)) + ".\r\n";
  }
  if (!ReadProgrammingVoltage(model.vppText).valid)
    problems += "Its 'vpp: " + model.vppText +
                "' is not three voltages in volts (lowest, highest, setting), with the setting between the other two.\r\n";
  const std::int32_t eeprom = ReadNumber(model.eepromText);
  if (eeprom < 0 || eeprom > kMaxEepromBytes) {
    problems += "Its EEPROM size " + std::to_string(eeprom) + " lies outside 0 to " +
                std::to_string(kMaxEepromBytes) + " bytes: its EEPROM memory cannot be used.\r\n";
  }
  const std::int32_t time = ReadNumber(model.progTimeText);
  if (time < kMinProgrammingTimeMs || time > kMaxProgrammingTimeMs) {
    problems += "Its programming time " + std::to_string(time) + " ms lies outside " +
                std::to_string(kMinProgrammingTimeMs) + " to " + std::to_string(kMaxProgrammingTimeMs) +
                " ms: its algorithms cannot wait for it.\r\n";
  }
  const int words = DeclaredConfigWords(model);
  if (words == 0) {
    problems += "Its 'configwords: " + model.configWordsText + "' is " +
                (map.ownMap ? "not 1, 2 or 3" : "neither 2 nor 3") + ".\r\n";
  } else {
    // The calibration words [calibrationWord, +count) and the configuration words [configWord,
    // +words) overlap when each starts before the other ends. Example: configuration at W with 2
    // words and one calibration word at W+1: W+1 < W+2 and W < W+2, so it is reported.
    if (map.badKey.empty() && map.map.calibrationCount > 0 &&
        map.map.calibrationWord < map.map.configWord + words &&
        map.map.configWord < map.map.calibrationWord + map.map.calibrationCount)
      problems += "Its 'calibaddr: " + model.calibAddrText + "' places a calibration word on a configuration word.\r\n";
    const std::array<std::int32_t, 4> erased = erasedValues(model.configErasedText);
    int values = 0;
    while (values < kMaxConfigWords && erased[static_cast<std::size_t>(values + 1)] >= 0) ++values;
    if (values != words)
      problems += "Its 'configerased: " + model.configErasedText + "' does not give the " + std::to_string(words) +
                  " erased configuration words of a model with " + std::to_string(words) +
                  " configuration words (four hexadecimal digits each, one blank between them).\r\n";
    // Only Malformed is reported; absent masks are allowed.
    if (ParseChecksumMasks(model.checksumMaskText, words).status == ChecksumMasks::Status::Malformed)
      problems += "Its 'checksummask: " + model.checksumMaskText + "' does not give " + std::to_string(words) +
                  " masks of up to 3FFFh, for both parts or as F masks / LF masks.\r\n";
    if (ParseChecksumMasks(model.configStoredText, words).status == ChecksumMasks::Status::Malformed)
      problems += "Its 'configstored: " + model.configStoredText + "' does not give " + std::to_string(words) +
                  " masks of up to 3FFFh, for both parts or as F masks / LF masks.\r\n";
  }
  if (problems.empty()) return problems;
  return "The model '" + model.name + "' of " + kDeviceFileName + " cannot be used as it is written.\r\n" + problems +
         "Correct its entry in the device file and start the program again.";
}

}  // namespace halvren
