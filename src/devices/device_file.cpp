// SPDX-License-Identifier: GPL-3.0-or-later
#include <array>

#include "buffer/file_contents.h"
#include "devices/device_table.h"
#include "platform/number_reader.h"
#include "platform/ascii_case.h"

namespace halvren {
namespace {

// Each algorithm kind has slots 0 to 20; slotNumber rejects any other number.
constexpr int kSlotCount = 21;  // slots 0 to 20

// This order indexes kWords, kKeys and slots_ alike, so the three must stay in step.
enum AlgorithmKind { kErase, kProgram, kRead, kBlankCheck, kVerify, kKindCount };

using SlotTable = std::array<std::string, kSlotCount>;

int definitionKind(const std::string& firstWord) {
  static constexpr std::array<std::string_view, kKindCount> kWords = {
      "erasealgdef", "programalgdef", "readalgdef", "blankcheckalgdef", "verifyalgdef"};
  for (int kind = 0; kind < kKindCount; ++kind) {
    if (firstWord == kWords[static_cast<std::size_t>(kind)]) return kind;
  }
  return -1;
}

int referenceKind(const std::string& key) {
  static constexpr std::array<std::string_view, kKindCount> kKeys = {
      "erasealg:", "programalg:", "readalg:", "blankcheckalg:", "verifyalg:"};
  for (int kind = 0; kind < kKindCount; ++kind) {
    if (key == kKeys[static_cast<std::size_t>(kind)]) return kind;
  }
  return -1;
}

// Only kinds 0 to 4 from referenceKind reach here; anything else maps to the verify script.
std::string* scriptField(DeviceModel& model, int kind) {
  switch (kind) {
    case kErase: return &model.eraseScript;
    case kProgram: return &model.programScript;
    case kRead: return &model.readScript;
    case kBlankCheck: return &model.blankCheckScript;
    default: return &model.verifyScript;
  }
}

// Unknown keys give nullptr, and the line is then tried as an algorithm reference.
std::string* textField(DeviceModel& model, const std::string& key) {
  if (key == "flash:") return &model.flashText;
  if (key == "eeprom:") return &model.eepromText;
  if (key == "configerased:") return &model.configErasedText;
  if (key == "configwords:") return &model.configWordsText;
  if (key == "checksummask:") return &model.checksumMaskText;
  if (key == "configstored:") return &model.configStoredText;
  if (key == "voltageseq:") return &model.voltageSeqText;
  if (key == "progtime:") return &model.progTimeText;
  if (key == "pagesize:") return &model.pageSizeText;
  if (key == "deviceid:") return &model.deviceIdText;
  if (key == "partid:") return &model.partIdText;
  if (key == "useridaddr:") return &model.userIdAddrText;
  if (key == "deviceidaddr:") return &model.deviceIdAddrText;
  if (key == "configaddr:") return &model.configAddrText;
  if (key == "calibaddr:") return &model.calibAddrText;
  if (key == "eepromaddr:") return &model.eepromAddrText;
  if (key == "osccal:") return &model.osccalText;
  if (key == "bandgap:") return &model.bandgapText;
  if (key == "vpp:") return &model.vppText;
  if (key == "codeprotect:") return &model.codeProtectText;
  return nullptr;
}

// A slot number is the number at the start of the text; one outside 0 to 20 gives -1.
int slotNumber(std::string_view text) {
  const std::int32_t n = ReadNumber(text);
  return n >= 0 && n < kSlotCount ? n : -1;
}

class Loader {
 public:
  void apply(std::string_view line) {
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return;  // no first word: not a line of the format
    const std::size_t colon = line.find(':');
    const std::string firstWord = AsciiLower(line.substr(0, space));
    // The key is the lower-cased text up to and including the first colon, and the value is
    // everything after the first space. So "Model: X" gives key "model:" and value "X".
    const std::string key = colon == std::string_view::npos ? std::string() : AsciiLower(line.substr(0, colon + 1));
    const std::string_view value = line.substr(space + 1);

    // Definitions are checked first and stored by kind and slot, apart from any model, so they may
    // come before the first model.
    if (const int kind = definitionKind(firstWord); kind >= 0) {
      const int slot = slotNumber(value);
      if (slot < 0) return;
      // The script starts two characters after the colon: the colon and the blank
      // that is expected behind it are dropped, whatever that character is.
      const std::size_t start = colon == std::string_view::npos ? 1 : colon + 2;
      // A later definition of the same slot replaces the text; models that referenced it earlier
      // keep their own copy.
      slots_[static_cast<std::size_t>(kind)][static_cast<std::size_t>(slot)] =
          start < line.size() ? std::string(line.substr(start)) : std::string();
      return;
    }
    if (key == "model:") {
      // Every "model:" line starts a new model, even with a name seen before, and the key lines
      // after it fill the latest one.
      table_.models.emplace_back();
      table_.models.back().name = std::string(value);
      return;
    }
    if (key == "detectalg:") {
      // The detect script belongs to the table, not to a model; a later "detectalg:" line replaces
      // it.
      table_.detectScript = std::string(value);
      return;
    }
    // Key lines before the first model have no model to go to.
    if (table_.models.empty()) return;
    DeviceModel& current = table_.models.back();
    // A repeated key in the same model overwrites the earlier value.
    if (std::string* field = textField(current, key)) {
      *field = std::string(value);
      return;
    }
    // The slot's text is copied when the reference is read, so the definition must come earlier in
    // the file. An unset slot gives an empty script, and an out-of-range number leaves the field
    // as it was.
    if (const int kind = referenceKind(key); kind >= 0) {
      const int slot = slotNumber(value);
      if (slot < 0) return;
      *scriptField(current, kind) = slots_[static_cast<std::size_t>(kind)][static_cast<std::size_t>(slot)];
    }
  }

  DeviceTable take() { return std::move(table_); }

 private:
  std::array<SlotTable, kKindCount> slots_;  // every slot starts as empty text
  DeviceTable table_;
};

}  // namespace

DeviceTable ParseDeviceText(std::string_view text) {
  Loader loader;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    // CR LF and a lone LF both end a line; a CR anywhere else is part of the line.
    std::size_t lineEnd = end;
    if (lineEnd > start && text[lineEnd - 1] == '\r') --lineEnd;
    // Empty lines are never passed to the loader. Example: "a\r\n\r\nb" gives the lines "a" and
    // "b", and a final line without LF is still read.
    if (lineEnd > start) loader.apply(text.substr(start, lineEnd - start));
    start = next;
  }
  return loader.take();
}

DeviceFileResult LoadDeviceFile(const std::string& programFolder, DeviceTable& table) {
  DeviceFileResult result;
  result.path = programFolder + kDeviceFileName;
  // The table is reset first, so every failed load leaves it empty.
  table = DeviceTable();

  // Non-blocking and bounded: a FIFO or a device in the file's place must not hold the start.
  const FileReadResult file = ReadWholeFile(result.path, kMaxDeviceFileBytes);
  switch (file.status) {
    case FileReadResult::Status::kOk:
      break;
    case FileReadResult::Status::kFailed:
      result.reason = file.reason;
      return result;
    case FileReadResult::Status::kTooLarge:
      result.reason = "Larger than " + std::to_string(kMaxDeviceFileBytes) + " bytes";
      return result;
  }
  const std::string& text = file.contents;
  table = ParseDeviceText(text);
  // A readable file without any "model:" line gives NoModels.
  result.status = table.count() > 0 ? DeviceFileStatus::Loaded : DeviceFileStatus::NoModels;
  return result;
}

}  // namespace halvren
