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

struct ClassicFamily;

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

  // The classic 14-bit parts (PIC16F84A, PIC16F628A, PIC16F877A, PIC12F675, ...): their
  // configuration space starts at 2000h, and how they erase and write is their family's.
  // nullptr for the PIC1xF1 parts above, which use none of the fields below.
  const ClassicFamily* classic = nullptr;
  // Implemented bits of the configuration words (the gputils masks the fact sheet lists).
  std::uint16_t configMask[2] = {0, 0};
  // Bits of configuration word 1 that read 0 or 1 whatever is written (where the
  // programming document says so); the others keep what was programmed.
  std::uint16_t config1Zeros = 0;
  std::uint16_t config1Ones = 0;
  int calibrationWords = 0;    // factory words in configuration space, never written over ICSP
  int calibrationOffset = 0;   // offset of the first one from 2000h (8 or 9)
  // PIC12F629/675, PIC16F630/676: OSCCAL (a RETLW) at the last program word and the
  // bandgap bits 13:12 of the configuration word, both cleared by a bulk erase.
  bool osccal = false;
  bool noDeviceId = false;     // PIC16F84, PIC16F83: 2006h holds no ID
};

// Whether the part is a classic 14-bit one.
inline bool IsClassic(const PartInfo& part) { return part.classic != nullptr; }

// Finds a part by name, case-insensitively; nullptr when unknown.
const PartInfo* FindPart(const std::string& name);

// Every part the simulator knows, in table order: the PIC1xF1 parts, then the classic
// ones (classic_parts.cpp).
const std::vector<PartInfo>& AllParts();

// The classic parts alone, in the order of their table.
const std::vector<PartInfo>& ClassicParts();

}  // namespace halvren::sim
