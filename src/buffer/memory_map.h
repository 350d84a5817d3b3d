// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a chip keeps what lies outside its program memory, in word addresses: the four
// user IDs, the device ID, the first configuration word, calibration words that the
// programmer must never erase or write, and where a HEX file puts EEPROM byte 0 (one byte
// in each 16-bit word). The PIC1xF1 parts keep them at 8000h and in the F000h page; the
// classic 14-bit parts at 2000h and 2100h. Model activation fills it in.
#include <cstdint>

namespace halvren {

struct MemoryMap {
  std::int32_t userIdWord = 0x8000;    // user IDs at userIdWord to userIdWord + 3
  std::int32_t deviceIdWord = 0x8006;
  std::int32_t configWord = 0x8007;    // the first configuration word; the others follow it
  std::int32_t calibrationWord = 0;    // the first calibration word of the configuration space
  std::int32_t calibrationCount = 0;   // 0: the model names none
  std::int32_t eepromHexWord = 0xF000;  // EEPROM byte n is the word eepromHexWord + n of a HEX file
  // The program word that holds the factory oscillator calibration (12F629 family); -1: none.
  std::int32_t oscCalWord = -1;
  // The bits of the first configuration word that protect program memory when cleared
  // (CP): bit 7 on the PIC1xF1 parts, bit 13 or others on the classic ones.
  std::int32_t codeProtectBits = 0x0080;

  bool holdsCalibration(std::int64_t word) const {
    return calibrationCount > 0 && word >= calibrationWord && word < calibrationWord + calibrationCount;
  }
  friend bool operator==(const MemoryMap&, const MemoryMap&) = default;
};

// The map of the PIC12F1xxx/PIC16F1xxx parts, which a model without map keys keeps.
inline constexpr MemoryMap kEnhancedMidrangeMap{};

}  // namespace halvren
