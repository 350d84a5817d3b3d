// SPDX-License-Identifier: GPL-3.0-or-later
#include "buffer/hex_writer.h"

#include "buffer/hex_text.h"

namespace halvren {
namespace {

// 32 hex characters are 16 file bytes, which is 8 buffer cells, because every cell is written as a
// 2-byte word.
constexpr std::size_t kRecordDataCharacters = 32;  // 16 bytes
constexpr std::int32_t kHighestFlashWord = 0x7FFF;
constexpr std::int32_t kHighestHexWord = 0xFFFF;

void appendRecord(std::string& out, const std::string& recordText) {
  out += ':';
  out += recordText;
  out += recordChecksum(recordText);
  out += "\r\n";
}

// Words 0 to last of cells as data records of 16 bytes, the first at startAddress. Each
// cell is cut to the bits its memory has (mask), so no record holds a value the reader refuses.
void appendDataRecords(std::string& out, const std::vector<std::int32_t>& cells, std::int32_t last,
                       std::int32_t startAddress, std::int32_t mask) {
  std::string data;
  data.reserve(static_cast<std::size_t>(last + 1) * 4);
  // With last at -1 (nothing programmed) the data stays empty and no record is written. An EEPROM
  // cell masked with FFh gets a high byte of 00.
  for (std::int32_t i = 0; i <= last; ++i) data += hex4Swapped(cells[static_cast<std::size_t>(i)] & mask);
  std::int32_t address = startAddress;
  for (std::size_t at = 0; at < data.size(); at += kRecordDataCharacters) {
    const std::string chunk = data.substr(at, kRecordDataCharacters);
    appendRecord(out, hex2(static_cast<std::int32_t>(chunk.size() / 2)) + hex4(address) + "00" + chunk);
    // Record addresses are byte addresses, so each full record moves on by 16: FLASH words 0 to 8
    // give a 16-byte record at 0000 and a 2-byte record at 0010.
    address += static_cast<std::int32_t>(kRecordDataCharacters / 2);
  }
}

// The upper 16 bits of the byte address: configuration byte address 1000Eh gives "0001", and 400Eh
// gives "0000".
std::string extendedLinearAddressRecord(std::int32_t byteAddress) {
  return "02000004" + hex4(byteAddress / 65536);
}

}  // namespace

std::string hexFileText(const MemoryBuffer& buffer) {
  std::string out;
  const std::int32_t lastWord = lastProgrammedFlashWord(buffer);
  // The mask cuts every FLASH word to the 14 bits the reader takes.
  appendDataRecords(out, buffer.flash, lastWord, 0, kErasedFlashWord);

  // The user ID record only when an ID was set, so an image without them saves as it
  // always has.
  const MemoryMap& map = buffer.map;
  const std::int32_t userIdByteAddress = map.userIdWord * 2;
  const std::int32_t configByteAddress = map.configWord * 2;
  const std::int32_t eepromByteAddress = map.eepromHexWord * 2;
  // Written before both the user ID and the configuration records; each record then carries only
  // the low 16 bits of its byte address.
  appendRecord(out, extendedLinearAddressRecord(configByteAddress));
  if (!userIdsErased(buffer)) {
    std::string ids;
    for (const std::int32_t word : buffer.userId) ids += hex4Swapped(word & kErasedFlashWord);
    appendRecord(out, hex2(2 * kUserIdCount) + hex4(userIdByteAddress % 65536) + "00" + ids);
  }
  const int words = configWordsInUse(buffer);
  std::string config;
  // Items 1 to words; item 0 of config is never written. Unlike FLASH and the user IDs, these
  // words are not masked.
  for (int i = 1; i <= words; ++i) config += hex4Swapped(buffer.config[static_cast<std::size_t>(i)]);
  appendRecord(out, hex2(2 * words) + hex4(configByteAddress % 65536) + "00" + config);

  const std::int32_t lastByte = lastProgrammedEepromByte(buffer);
  if (lastByte >= 0) {
    appendRecord(out, extendedLinearAddressRecord(eepromByteAddress));
    // EEPROM at word F000h is byte address 1E000h: the extended record carries 0001 and the data
    // records start at E000.
    appendDataRecords(out, buffer.eeprom, lastByte, eepromByteAddress % 65536, kErasedEepromByte);
  }
  // The end-of-file record, type 01, always closes the text.
  appendRecord(out, "00000001");
  return out;
}

bool hexLayoutHolds(const MemoryBuffer& buffer) {
  // The EEPROM check is done in word addresses: F000h plus a last byte at FFFh reaches exactly
  // FFFFh, the limit.
  return lastProgrammedFlashWord(buffer) <= kHighestFlashWord &&
         buffer.map.eepromHexWord + lastProgrammedEepromByte(buffer) <= kHighestHexWord;
}

FileWriteResult writeHexFile(const std::string& path, const MemoryBuffer& buffer) {
  if (!hexLayoutHolds(buffer))
    return FileWriteResult{false, "The buffer holds FLASH data above word address 7FFFh or EEPROM data beyond "
                                  "word address FFFFh, which Intel HEX files of this layout cannot hold"};
  return ReplaceFileContents(path, hexFileText(buffer));
}

}  // namespace halvren
