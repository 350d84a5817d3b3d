// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulator's own table of PIC12F1xxx/PIC16F1xxx parts, typed from Microchip's
// DS41390C and DS41439A and, for the families those do not cover, from the PICkit 2
// device files v1.62 and v2.64.36, pickle, the MPLAB X device files (as jallib
// generates them), a-p-prog, gputils and SDCC. It is deliberately
// independent of halvrendevices.txt, so that a wrong size, latch count or timing in the
// device database fails a test instead of being mirrored here.
#include <cstdint>
#include <string>
#include <vector>

namespace halvren::sim {

// Where a part's programming and erase times come from.
enum class PartTiming {
  // TPINT and TERAB are given for the family (Table 8-1 of DS41390C and DS41439A, and
  // the same figures pickle cites from the later documents).
  Stated,
  // No source gives them: the chip is taken to need as long as the PICkit 2 scripts
  // wait for it, so a shorter wait spoils the write.
  ProgrammerWaits,
};

struct PartInfo {
  const char* name;            // e.g. "PIC16F1827", "PIC16LF1827"
  int flashWords;              // implemented program memory, a power of two
  int eepromBytes;             // 0: no data EEPROM and no data-memory commands
  int latches;                 // write latches: words one Begin Programming writes
  int eraseRowWords;           // words one Row Erase clears
  std::uint16_t deviceId;      // word at 8006h (revision bits included)
  std::uint16_t revisionWord;  // word at 8005h (parts whose 8006h holds no revision), else 0
  std::uint16_t config2Ones;   // CONFIG2 bits that are unimplemented/reserved and read 1
  int configWords;             // 2: CONFIG1/CONFIG2 at 8007h/8008h; 3: CONFIG3 at 8009h too
  PartTiming timing;
};

// Finds a part by name, case-insensitively; nullptr when unknown.
const PartInfo* FindPart(const std::string& name);

// Every part the simulator knows, in table order.
const std::vector<PartInfo>& AllParts();

}  // namespace halvren::sim
