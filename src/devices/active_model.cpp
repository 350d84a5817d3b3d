// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/active_model.h"

#include "buffer/hex_text.h"
#include "platform/number_reader.h"
#include "platform/ascii_case.h"

#include <array>
#include <string>

namespace halvren {
namespace {

// Characters first..last (1-based, inclusive) of the text, as far as they exist.
std::string_view characters(std::string_view text, std::size_t first, std::size_t last) {
  if (first > text.size()) return {};
  return text.substr(first - 1, last - first + 1);
}

// The size a memory gets from its device file text: the number, or 0 when the number
// lies beyond what the word-address map can hold.
std::int32_t memorySize(std::string_view text, std::int32_t largest) {
  const std::int32_t size = ReadNumber(text);
  return size > largest ? 0 : size;
}

// The erased values at their fixed places: characters 1-4, 6-9 and 11-14.
std::array<std::int32_t, 4> erasedValues(std::string_view text) {
  const std::string erased = AsciiUpper(text);
  return {0, parseHex4(characters(erased, 1, 4)), parseHex4(characters(erased, 6, 9)),
          parseHex4(characters(erased, 11, 14))};
}

}  // namespace

int DeclaredConfigWords(const DeviceModel& model) {
  if (model.configWordsText.empty()) return 2;
  const std::int32_t words = ReadNumber(model.configWordsText);
  return words == 2 || words == 3 ? words : 0;
}

InstructionList SplitInstructions(std::string_view script) {
  std::string t = AsciiLower(script);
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
  if (active.index < 1 || active.index > table.count()) return false;
  const DeviceModel& m = table.model(active.index);
  active.name = m.name;
  buffer.flashSize = memorySize(m.flashText, kMaxFlashWords);
  buffer.eepromSize = memorySize(m.eepromText, kMaxEepromBytes);
  const int declared = DeclaredConfigWords(m);
  buffer.configWords = declared == 0 ? 2 : declared;
  buffer.configErased = erasedValues(m.configErasedText);
  // A two-word model has no word at 8009h; its unused item holds an erased word.
  if (buffer.configWords == 2) buffer.configErased[3] = kErasedFlashWord;
  const std::string sequence = AsciiLower(m.voltageSeqText);
  if (sequence == "vddvpp") active.voltageSequence = kVddBeforeVpp;
  if (sequence == "vppvdd") active.voltageSequence = kVppBeforeVdd;
  const std::int32_t time = ReadNumber(m.progTimeText);
  // A wait blocks the window: only the times the Options menu accepts are taken.
  active.programmingTime = time >= kMinProgrammingTimeMs && time <= kMaxProgrammingTimeMs ? time : 0;
  active.pageSize = ReadNumber(m.pageSizeText);
  active.deviceIds = ParseDeviceIds(m.deviceIdText);
  active.checksumMasks = ParseChecksumMasks(m.checksumMaskText, buffer.configWords);
  active.storedBits = ParseChecksumMasks(m.configStoredText, buffer.configWords);
  if (active.storedBits.status != ChecksumMasks::Status::Valid) active.storedBits = active.checksumMasks;
  active.eraseInstructions = SplitInstructions(m.eraseScript);
  active.programInstructions = SplitInstructions(m.programScript);
  active.readInstructions = SplitInstructions(m.readScript);
  active.blankCheckInstructions = SplitInstructions(m.blankCheckScript);
  active.verifyInstructions = SplitInstructions(m.verifyScript);
  return true;
}

std::string ModelSizeProblem(const DeviceModel& model) {
  std::string problems;
  const std::int32_t flash = ReadNumber(model.flashText);
  if (flash < 1 || flash > kMaxFlashWords) {
    problems += "Its FLASH size " + std::to_string(flash) + " lies outside 1 to " + std::to_string(kMaxFlashWords) +
                " words: its FLASH memory cannot be used.\r\n";
  }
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
    problems += "Its 'configwords: " + model.configWordsText + "' is neither 2 nor 3.\r\n";
  } else {
    const std::array<std::int32_t, 4> erased = erasedValues(model.configErasedText);
    int values = 0;
    while (values < kMaxConfigWords && erased[static_cast<std::size_t>(values + 1)] >= 0) ++values;
    if (values != words)
      problems += "Its 'configerased: " + model.configErasedText + "' does not give the " + std::to_string(words) +
                  " erased configuration words of a model with " + std::to_string(words) +
                  " configuration words (four hexadecimal digits each, one blank between them).\r\n";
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
