// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one in-memory image of the target chip: FLASH words, EEPROM bytes, the four user
// ID words and the one to three configuration words, sized by the active model, and the
// model's memory map, which says where the user IDs, configuration words and EEPROM are.
//
// A model whose FLASH or EEPROM size is 0 or less keeps that size in flashSize or
// eepromSize, and resetBuffer still gives the array one erased element, so that an
// access to index 0 never falls outside it. Everything that walks a memory bounds itself
// by the size, never by the array: such a memory shows, reads, loads and writes nothing
// (the HEX reader lists data for it as out of range, the writer writes no record for it).
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "buffer/memory_map.h"

namespace halvren {

constexpr std::int32_t kErasedFlashWord = 0x3FFF;
constexpr std::int32_t kErasedEepromByte = 0xFF;
constexpr std::int32_t kUserIdCount = 4;
constexpr std::int32_t kMaxConfigWords = 3;

// The largest memories any word-address map can hold: FLASH at words 0000h-7FFFh (the
// configuration area starts at 8000h on the PIC1xF1 parts, 2000h on the classic ones,
// which model activation checks), EEPROM at words F000h-FFFFh.
constexpr std::int32_t kMaxFlashWords = 0x8000;
constexpr std::int32_t kMaxEepromBytes = 0x1000;

struct MemoryBuffer {
  std::int32_t flashSize = 0;    // FLASH words of the active model
  std::int32_t eepromSize = 0;   // EEPROM bytes of the active model; 0 without EEPROM
  std::vector<std::int32_t> flash;   // word address i -> 14-bit word; one element when flashSize <= 0
  std::vector<std::int32_t> eeprom;  // EEPROM address i -> byte; one element when eepromSize <= 0
  std::int32_t configWords = 2;  // configuration words of the active model: 1 to 3 from map.configWord
  std::array<std::int32_t, 4> config{};        // items 1 to configWords: words at map.configWord onwards
  std::array<std::int32_t, 4> configErased{};  // their erased values, -1 when unusable
  std::array<std::int32_t, 4> userId{};        // words at map.userIdWord onwards, 14 bits each
  MemoryMap map;
  std::int32_t wordsLoaded = 0;  // highest FLASH word address stored by the last HEX read, plus one
};

// Brings the buffer to the erased state of the active model; leaves wordsLoaded alone.
void resetBuffer(MemoryBuffer& buffer);

// The configuration words the buffer uses: configWords, but never outside 1 to 3.
inline int configWordsInUse(const MemoryBuffer& buffer) {
  return std::clamp<int>(buffer.configWords, 1, kMaxConfigWords);
}

// True while every user ID word holds its erased value 3FFFh: such a buffer programs and
// saves no user IDs.
bool userIdsErased(const MemoryBuffer& buffer);

// The number of FLASH words / EEPROM bytes that hold chip memory: the model's size, but
// never more than the array holds (a size changed without resetBuffer cannot lead to an
// access outside the array) and never below 0.
inline std::int32_t flashWordsInUse(const MemoryBuffer& buffer) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(buffer.flashSize, 0, static_cast<std::int64_t>(buffer.flash.size())));
}
inline std::int32_t eepromBytesInUse(const MemoryBuffer& buffer) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(buffer.eepromSize, 0, static_cast<std::int64_t>(buffer.eeprom.size())));
}

// The highest FLASH word address / EEPROM address in use whose value is not the erased
// one; -1 when every cell in use is erased. Programming loops and the HEX writer stop
// there.
std::int32_t lastProgrammedFlashWord(const MemoryBuffer& buffer);
std::int32_t lastProgrammedEepromByte(const MemoryBuffer& buffer);

}  // namespace halvren
