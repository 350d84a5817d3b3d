// SPDX-License-Identifier: GPL-3.0-or-later
#include "chip_hex.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace halvren::sim {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Fail(int line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

std::string Record(unsigned address, unsigned type, const std::vector<unsigned>& data) {
  unsigned sum = static_cast<unsigned>(data.size()) + (address >> 8) + (address & 0xFF) + type;
  char head[16];
  std::snprintf(head, sizeof head, ":%02X%04X%02X", static_cast<unsigned>(data.size()), address & 0xFFFF, type);
  std::string text = head;
  for (unsigned byte : data) {
    char two[4];
    std::snprintf(two, sizeof two, "%02X", byte & 0xFF);
    text += two;
    sum += byte;
  }
  char tail[8];
  std::snprintf(tail, sizeof tail, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
  return text + tail;
}

// Emits the words [first, first + count) of one area as 16-byte records, skipping
// records whose words all hold the erased value.
void EmitWords(std::string& out, unsigned firstWord, const std::vector<unsigned>& words, unsigned erased) {
  for (std::size_t start = 0; start < words.size(); start += 8) {
    std::vector<unsigned> bytes;
    bool allErased = true;
    for (std::size_t i = start; i < words.size() && i < start + 8; ++i) {
      bytes.push_back(words[i] & 0xFF);
      bytes.push_back(words[i] >> 8);
      if (words[i] != erased) allErased = false;
    }
    if (allErased) continue;
    out += Record(((firstWord + static_cast<unsigned>(start)) * 2) & 0xFFFF, 0, bytes);
  }
}

}  // namespace

HexResult LoadHexText(const std::string& text, Chip& chip) {
  std::map<unsigned long, unsigned> bytes;  // byte address -> value
  std::istringstream in(text);
  std::string line;
  unsigned long base = 0;
  int number = 0;
  bool ended = false;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (ended) break;
    if (line[0] != ':' || line.size() < 11 || line.size() % 2 == 0) return {false, Fail(number, "not an Intel HEX record")};
    std::vector<unsigned> raw;
    for (std::size_t i = 1; i + 1 < line.size(); i += 2) {
      const int high = HexDigit(line[i]);
      const int low = HexDigit(line[i + 1]);
      if (high < 0 || low < 0) return {false, Fail(number, "not a hexadecimal digit")};
      raw.push_back(static_cast<unsigned>(high * 16 + low));
    }
    const unsigned count = raw[0];
    if (raw.size() != count + 5) return {false, Fail(number, "record length does not match its byte count")};
    unsigned sum = 0;
    for (unsigned value : raw) sum += value;
    if ((sum & 0xFF) != 0) return {false, Fail(number, "checksum error")};
    const unsigned address = (raw[1] << 8) | raw[2];
    const unsigned type = raw[3];
    switch (type) {
      case 0:
        for (unsigned i = 0; i < count; ++i) bytes[base + address + i] = raw[4 + i];
        break;
      case 1: ended = true; break;
      case 2:
        if (count != 2) return {false, Fail(number, "bad extended segment address record")};
        base = ((static_cast<unsigned long>(raw[4]) << 8) | raw[5]) << 4;
        break;
      case 4:
        if (count != 2) return {false, Fail(number, "bad extended linear address record")};
        base = ((static_cast<unsigned long>(raw[4]) << 8) | raw[5]) << 16;
        break;
      case 3:
      case 5: break;  // start addresses mean nothing to a chip
      default: return {false, Fail(number, "unknown record type")};
    }
  }
  // Pair the bytes into words; a lone byte keeps the erased other half.
  std::map<unsigned long, std::pair<int, int>> words;
  for (const auto& [address, value] : bytes) {
    auto& word = words[address / 2];
    (address % 2 == 0 ? word.first : word.second) = static_cast<int>(value) + 1;
  }
  const PartInfo& part = chip.part();
  const unsigned long configBase = chip.configBase();
  // The configuration space's words in a HEX file end where the EEPROM starts.
  const unsigned long configEnd = IsClassic(part) ? 0x2100 : 0x8200;
  const unsigned long eepromBase = IsClassic(part) ? 0x2100 : 0xF000;
  for (const auto& [wordAddress, halves] : words) {
    const unsigned low = halves.first ? static_cast<unsigned>(halves.first - 1) : 0xFF;
    const unsigned high = halves.second ? static_cast<unsigned>(halves.second - 1) : 0x3F;
    const unsigned value = low | (high << 8);
    char where[64];
    std::snprintf(where, sizeof where, "word %04lXh", wordAddress);
    if (wordAddress < static_cast<unsigned long>(part.flashWords)) {
      chip.setFlashWord(static_cast<int>(wordAddress), static_cast<std::uint16_t>(value));
    } else if (wordAddress >= configBase && wordAddress < configEnd) {
      const int offset = static_cast<int>(wordAddress - configBase);
      // The device ID and the calibration words are the chip's own: images often carry
      // the device ID, so it is accepted and left as the chip has it. A classic part's
      // dump states its calibration words, which load back only onto a chip that holds
      // the same: a file cannot give a chip other factory values.
      const bool calibration = IsClassic(part) && offset >= part.calibrationOffset &&
                               offset < part.calibrationOffset + part.calibrationWords;
      if (calibration && value != chip.configWord(offset)) {
        char held[96];
        std::snprintf(held, sizeof held, ": it holds the chip's factory calibration %04Xh, not %04Xh",
                      static_cast<unsigned>(chip.configWord(offset)), value);
        return {false, std::string(where) + " is not a writable configuration word" + held};
      }
      if (!calibration && !chip.setConfigWord(offset, static_cast<std::uint16_t>(value)) && offset != 6 &&
          offset != 5) {
        return {false, std::string(where) + " is not a writable configuration word"};
      }
    } else if (wordAddress >= eepromBase && wordAddress < eepromBase + static_cast<unsigned long>(part.eepromBytes)) {
      chip.setEepromByte(static_cast<int>(wordAddress - eepromBase), static_cast<std::uint8_t>(value & 0xFF));
    } else {
      return {false, std::string(where) + " is outside " + part.name};
    }
  }
  return {true, {}};
}

HexResult LoadHexFile(const std::string& path, Chip& chip) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {false, "cannot open " + path};
  std::ostringstream text;
  text << file.rdbuf();
  HexResult result = LoadHexText(text.str(), chip);
  if (!result.ok) result.error = path + ": " + result.error;
  return result;
}

std::string DumpHexText(const Chip& chip) {
  const PartInfo& part = chip.part();
  std::string out = Record(0, 4, {0, 0});
  std::vector<unsigned> flash;
  for (int i = 0; i < part.flashWords; ++i) flash.push_back(chip.flashWord(i));
  EmitWords(out, 0, flash, 0x3FFF);
  const bool classic = IsClassic(part);
  // The F1 configuration space and EEPROM lie above 64K bytes; the classic ones below.
  if (!classic) out += Record(0, 4, {0, 1});
  const unsigned configByte = classic ? 0x4000 : 0x0000;
  // The user IDs and every configuration word are written even when erased, so the dump
  // always states them.
  std::vector<unsigned> ids;
  for (int i = 0; i < 4; ++i) {
    const unsigned id = chip.configWord(i);
    ids.push_back(id & 0xFF);
    ids.push_back(id >> 8);
  }
  out += Record(configByte, 0, ids);
  std::vector<unsigned> config;
  for (int i = 0; i < part.configWords; ++i) {
    const unsigned word = chip.configWord(7 + i);
    config.push_back(word & 0xFF);
    config.push_back(word >> 8);
  }
  out += Record(configByte + 0x000E, 0, config);
  // A classic part's calibration words follow its configuration words, so that a dump
  // shows whether an operation kept them.
  if (classic && part.calibrationWords > 0) {
    std::vector<unsigned> calibration;
    for (int i = 0; i < part.calibrationWords; ++i) {
      const unsigned word = chip.configWord(part.calibrationOffset + i);
      calibration.push_back(word & 0xFF);
      calibration.push_back(word >> 8);
    }
    out += Record(configByte + 2 * static_cast<unsigned>(part.calibrationOffset), 0, calibration);
  }
  std::vector<unsigned> eeprom;
  for (int i = 0; i < part.eepromBytes; ++i) eeprom.push_back(chip.eepromByte(i));
  EmitWords(out, classic ? 0x2100 : (0xF000 & 0x7FFF), eeprom, 0xFF);
  out += Record(0, 1, {});
  return out;
}

bool DumpHexFile(const std::string& path, const Chip& chip) {
  const std::string temporary = path + ".part";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file << DumpHexText(chip);
    file.flush();
    if (!file) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace halvren::sim
