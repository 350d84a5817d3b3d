#pragma once
// The one in-memory image of the target chip: FLASH words, EEPROM bytes and the two
// configuration words, sized by the active model.
#include <array>
#include <cstdint>
#include <vector>

namespace halvren {

constexpr std::int32_t kErasedFlashWord = 0x3FFF;
constexpr std::int32_t kErasedEepromByte = 0xFF;

struct MemoryBuffer {
  std::int32_t flashSize = 0;    // FLASH words of the active model
  std::int32_t eepromSize = 0;   // EEPROM bytes of the active model; 0 without EEPROM
  std::vector<std::int32_t> flash;   // word address i -> 14-bit word
  std::vector<std::int32_t> eeprom;  // EEPROM address i -> byte; one element when eepromSize <= 0
  std::array<std::int32_t, 3> config{};        // items 1 and 2: words at 8007h and 8008h
  std::array<std::int32_t, 3> configErased{};  // items 1 and 2: their erased values, -1 when unusable
  std::int32_t wordsLoaded = 0;  // highest FLASH word address stored by the last HEX read, plus one
};

// Brings the buffer to the erased state of the active model; leaves wordsLoaded alone.
void resetBuffer(MemoryBuffer& buffer);

}  // namespace halvren
