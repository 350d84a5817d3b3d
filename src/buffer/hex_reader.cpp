// SPDX-License-Identifier: GPL-3.0-or-later
#include "buffer/hex_reader.h"

#include <optional>

#include "buffer/file_contents.h"
#include "buffer/hex_text.h"

namespace halvren {
namespace {

// Each out-of-range entry is four hex digits and ", ", so the list's length over 6 counts its
// entries.
constexpr std::size_t kListEntryLength = 6;  // hex4 of the address and ", "

// Replaces every pair of line feeds by one, left to right, pairs not overlapping.
std::string collapseLineFeedPairs(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // Two passes collapse up to four line feeds: a CRLF blank line becomes "\n\n\n\n", then
    // "\n\n", then "\n".
    if (text[i] == '\n' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

// Every line break becomes one LF, single blank lines between records disappear, and a
// final LF ends the text; the lines are then the pieces between the LFs plus the empty
// piece after the last one.
std::string prepareText(std::string_view raw) {
  std::string text(raw);
  for (char& c : text)
    if (c == '\r') c = '\n';
  text = collapseLineFeedPairs(collapseLineFeedPairs(text));
  // The final LF means every find of '\n' in readHexText succeeds, so no line's end is npos.
  text += '\n';
  return text;
}

// The words of one data record and where they go.
class RecordLoader {
 public:
  RecordLoader(MemoryBuffer& buffer, std::string& outOfRange) : buffer_(buffer), outOfRange_(outOfRange) {}

  // Stores word value at word address; false when the value fails its region's check.
  bool store(std::int64_t address, std::int32_t value) {
    // Regions other than FLASH accept any 16-bit value and keep only their own bits of it.
    const bool wordValue = value >= 0 && value <= 0xFFFF;
    if (address < flashWordsInUse(buffer_)) {
      // wordsLoaded becomes the highest FLASH address stored plus 1, not a count of words: one
      // word at address 0x10 alone gives 17.
      if (value < 0 || value > kErasedFlashWord) return false;
      buffer_.flash[static_cast<std::size_t>(address)] = value;
      if (address + 1 > buffer_.wordsLoaded) buffer_.wordsLoaded = static_cast<std::int32_t>(address + 1);
      return true;
    }
    const MemoryMap& map = buffer_.map;
    // The device ID and the factory calibration words are the chip's own: a file's
    // words there are accepted and never stored.
    if (address == map.deviceIdWord || map.holdsCalibration(address)) return wordValue;
    if (address >= map.userIdWord && address < map.userIdWord + kUserIdCount) {
      if (!wordValue) return false;
      buffer_.userId[static_cast<std::size_t>(address - map.userIdWord)] = value & kErasedFlashWord;
      return true;
    }
    if (address >= map.configWord && address < map.configWord + configWordsInUse(buffer_)) {
      if (!wordValue) return false;
      // +1 because config item 0 is unused and the first configuration word is item 1.
      buffer_.config[static_cast<std::size_t>(address - map.configWord + 1)] = value & kErasedFlashWord;
      return true;
    }
    if (address >= map.eepromHexWord && address < map.eepromHexWord + eepromBytesInUse(buffer_)) {
      if (!wordValue) return false;
      // EEPROM keeps only the low byte of each word.
      buffer_.eeprom[static_cast<std::size_t>(address - map.eepromHexWord)] = value & 0xFF;
      return true;
    }
    // Any other address is no fault: its low 16 bits are listed for the warning shown after the
    // whole file is read.
    outOfRange_ += hex4(static_cast<std::int32_t>(address & 0xFFFF));
    outOfRange_ += ", ";
    return true;
  }

 private:
  MemoryBuffer& buffer_;
  std::string& outOfRange_;
};

std::string_view withoutTrailingSpaces(std::string_view line) {
  const std::size_t end = line.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : line.substr(0, end + 1);
}

// Examines one line; returns the fault text, or nothing. Sets endOfFile at a type 01 record.
std::optional<const char*> readLine(std::string_view line, std::int64_t& extendedAddress, RecordLoader& loader,
                                    bool& endOfFile) {
  line = withoutTrailingSpaces(line);
  // Blank lines and lines starting with ';' are skipped.
  if (line.empty() || line.front() == ';') return std::nullopt;
  if (line.front() != ':') return "The record does not begin with ':' simbol.";
  // 11 is the ':' plus two digits each of count and type, four of address and two of checksum.
  if (line.size() < 11) return "The record is too short.";
  const std::string_view record = line.substr(1);
  const std::string_view body = record.substr(0, record.size() - 2);
  // The last two digits are compared as text with the checksum recordChecksum makes of the rest of
  // the record.
  if (record.substr(record.size() - 2) != recordChecksum(body)) return "Invalid 'checksum' field in the record.";

  const std::int32_t byteCount = parseHex2(body.substr(0, 2));
  const std::int32_t address = parseHex4(body.substr(2, 4));
  const std::int32_t type = parseHex2(body.substr(6, 2));
  const std::string_view data = body.substr(8);
  // Only types 00, 01, 04 and 05 are known; 02 and 03 are faults.
  if (type != 0x00 && type != 0x01 && type != 0x04 && type != 0x05) return "Invalid 'record type' field in the record.";
  if (type == 0x01) {
    endOfFile = true;
    return std::nullopt;
  }
  // A type 05 record is accepted and ignored.
  if (type == 0x05) return std::nullopt;
  if (type == 0x04) {
    // The 04 record must have address 0000 and exactly four data digits, which become the upper
    // address.
    if (data.size() != 4 || address != 0 || parseHex4(data) == -1) return "Invalid '04 type' record.";
    extendedAddress = parseHex4(data);
    return std::nullopt;
  }
  // A data record without data is skipped before its count and address are checked.
  if (data.empty()) return std::nullopt;
  if (byteCount == -1) return "Invalid 'number of bytes' field in the record.";
  if (address == -1) return "Invalid 'address' field in the record.";
  if (byteCount % 2 != 0) return "Field 'number of bytes' in the record must contain an even value.";
  if (address % 2 != 0) return "Field 'address' in the record must contain an even value.";
  if (data.size() != static_cast<std::size_t>(byteCount) * 2) return "The record does not contain the specified number of bytes.";

  // The upper address counts units of 0x10000 bytes, which are 0x8000 words, and the byte address
  // halves into a word address: upper 0 and byte address 0x400E give word 0x2007.
  std::int64_t wordAddress = extendedAddress * 0x8000 + address / 2;
  for (std::size_t group = 0; group < static_cast<std::size_t>(byteCount / 2); ++group) {
    const std::string_view digits = data.substr(group * 4, 4);
    std::string lowByteLast;
    // Each word is stored low byte first, so the digit pairs swap: "3412" becomes "1234", the
    // value 0x1234.
    lowByteLast += digits.substr(2, 2);
    lowByteLast += digits.substr(0, 2);
    if (!loader.store(wordAddress, parseHex4(lowByteLast))) return "Invalid data byte in the record.";
    ++wordAddress;
  }
  return std::nullopt;
}

void showOutOfRangeWarning(std::string list, UiHost& ui) {
  const std::size_t entries = list.size() / kListEntryLength;
  // More than 24 entries are cut to the first 16 and the last 8, with "..., " between them.
  if (entries > 24) list = list.substr(0, 16 * kListEntryLength) + "..., " + list.substr(list.size() - 8 * kListEntryLength);
  // The last entry's trailing ", " gives way to a full stop.
  list.resize(list.size() - 2);
  list += ".";
  ui.ShowMessage("Warning!\r\nInput program file in Intel Hex Format contains errors.\r\nThere are data for " +
                     std::to_string(entries) + " addresses out of range:\r\n" + list + "\r\n",
                 kMessageInformation);
}

}  // namespace

bool readHexText(std::string_view raw, MemoryBuffer& buffer, UiHost& ui, std::int64_t* outOfRange) {
  // The buffer is not erased here; a caller that wants an erased image erases it first.
  buffer.wordsLoaded = 0;
  if (outOfRange != nullptr) *outOfRange = 0;
  const std::string text = prepareText(raw);
  std::string outside;
  RecordLoader loader(buffer, outside);
  std::int64_t extendedAddress = 0;
  bool endOfFile = false;
  std::int64_t lineNumber = 0;
  // Reading stops at the type 01 record; lines after it are never examined.
  for (std::size_t start = 0; start < text.size() && !endOfFile;) {
    const std::size_t end = text.find('\n', start);
    // Lines are counted in the prepared text, so after blank lines have been collapsed a number
    // can differ from the line in the file.
    ++lineNumber;
    const auto fault = readLine(std::string_view(text).substr(start, end - start), extendedAddress, loader, endOfFile);
    if (fault) {
      ui.ShowMessage("Input program file in Intel Hex Format contains errors.\r\nLine number " +
                         std::to_string(lineNumber) + ": " + *fault,
                     kMessageError);
      // The first faulty line stops the reading; words stored from earlier lines stay in the
      // buffer.
      return false;
    }
    start = end + 1;
  }
  // The count of out-of-range entries is reported only when the whole file was read without a
  // fault.
  if (outOfRange != nullptr) *outOfRange = static_cast<std::int64_t>(outside.size() / kListEntryLength);
  if (!outside.empty()) showOutOfRangeWarning(std::move(outside), ui);
  return true;
}

bool readHexFile(const std::string& path, MemoryBuffer& buffer, UiHost& ui, std::int64_t* outOfRange) {
  buffer.wordsLoaded = 0;
  if (outOfRange != nullptr) *outOfRange = 0;
  const FileReadResult file = ReadWholeFile(path, kMaxHexFileBytes);
  switch (file.status) {
    case FileReadResult::Status::kOk:
      return readHexText(file.contents, buffer, ui, outOfRange);
    // An oversized file is refused unread, with its size named in the message.
    case FileReadResult::Status::kTooLarge:
      ui.ShowMessage("The file " + path + " was not read:\r\nit holds " + std::to_string(file.size) +
                         " bytes, far more than any Intel HEX image of a PIC16 chip (at most " +
                         std::to_string(kMaxHexFileBytes) + " bytes are read).",
                     kMessageError);
      return false;
    case FileReadResult::Status::kFailed:
      // The kFailed case falls through to the message that gives the system's reason.
      break;
  }
  ui.ShowMessage("The file " + path + " could not be read:\r\n" + file.reason + ".", kMessageError);
  return false;
}

}  // namespace halvren
