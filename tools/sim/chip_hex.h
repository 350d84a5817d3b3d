// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Intel HEX in and out of the simulated chip: byte address = 2 x word address, words LSB
// first, program memory from word 0. The PIC16F1xxx map: user IDs at 8000h-8003h,
// configuration words from 8007h (8007h-8009h on three-word parts), EEPROM bytes at
// F000h (high byte 0). The classic map: user IDs at 2000h-2003h (byte 4000h),
// configuration words at 2007h/2008h (400Eh/4010h), EEPROM bytes at 2100h (4200h), one
// byte per word.
// This is the simulator's own reader and writer, independent of the application's.
#include <string>

#include "chip.h"

namespace halvren::sim {

struct HexResult {
  bool ok = false;
  std::string error;  // what was wrong, with the line number
};

// Stores every word of the HEX text in the chip. Fails on a malformed record and on a
// word the part does not have (beyond its program memory or EEPROM, a read-only word).
HexResult LoadHexText(const std::string& text, Chip& chip);
HexResult LoadHexFile(const std::string& path, Chip& chip);

// The chip as HEX text: program memory, user IDs, every configuration word and the
// EEPROM; 16-byte records, all-erased records of program memory and EEPROM left out.
std::string DumpHexText(const Chip& chip);
// Writes the dump beside `path` and renames it over `path`, so a reader never sees half
// a file. Returns false when it cannot be written.
bool DumpHexFile(const std::string& path, const Chip& chip);

}  // namespace halvren::sim
