// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How one family of classic 14-bit PICs (one Microchip programming document) erases and
// writes over ICSP: what its Begin commands do, which erase commands it has, its End
// Programming code and its times. Typed from the classic-parts fact sheet (the
// programming documents it quotes, pickle and the PICkit 2 scripts where no document
// was found), never from the device database.
#include <cstdint>

namespace halvren::sim {

// What Begin Programming 08h does.
enum class Begin08 {
  None,             // not a command of this family
  EraseProgram,     // erases the word (or row) and writes it, internally timed
  Program,          // writes without erasing, internally timed
  EraseExternal,    // erases the 32-word row or the EEPROM byte, ended by the End code
  ProgramExternal,  // writes without erasing, ended by the End code
};

// What Begin Programming 18h does.
enum class Begin18 {
  None,
  ProgramSelfTimed,  // writes without erasing, internally timed
  ProgramExternal,   // writes without erasing, ended by the End code
};

// How Bulk Erase Program (09h) and Data (0Bh) Memory work.
enum class BulkErase {
  None,       // the family has neither command
  ArmsBegin,  // they only choose what the next Begin command (08h) erases
  SelfTimed,  // they erase by themselves
};

// Times in seconds. Where a document gives a maximum the chip may take that long; where it
// gives only a minimum (TPROG1 of DS41204, say), that is what the chip needs.
struct ClassicTimes {
  double program = 0;        // program-memory write, internally timed
  double programData = 0;    // EEPROM byte, internally timed (erase and write)
  double programConfig = 0;  // user ID or configuration word, internally timed
  double eraseProgram = 0;   // 08h erase-then-write, where 08h does both
  double bulkErase = 0;      // 09h/0Bh, or the Begin that follows them
  double setupErase = 0;     // the 01h/07h erase
  double chipErase = 0;      // 1Fh
  double rowErase = 0;       // 11h, or the externally timed 08h row erase (its minimum)
  double externalMin = 0;    // shortest externally timed pulse
  double externalMax = 0;    // longest one the document allows; 0 where none is stated
  double discharge = 0;      // TDIS after the End code
};

// idEraseLastOffset for families whose bulk erase clears the user IDs wherever the address
// counter is (DS30324, DS39588, DS30492).
constexpr int kIdsAlwaysErased = 0x200;

struct ClassicFamily {
  const char* document;  // "DS41196", "DS39589", ...
  Begin08 begin08;
  Begin18 begin18;
  int endCode;           // End Programming: 17h, 0Eh or 0Ah; 0 where there is none
  BulkErase bulkErase;
  bool setupErase;       // Bulk Erase Setup 1/2 (01h/07h) and the erase they set up
  bool chipErase;        // Chip Erase 1Fh
  bool rowErase;         // Row Erase Program Memory 11h
  bool resetAddress;     // Reset Address 16h
  int eraseRowWords;     // words one row erase clears
  // Configuration word 1 bits whose 0 turns protection on (any of them).
  std::uint16_t codeProtectMask;
  std::uint16_t dataProtectMask;
  // What a bulk erase of program memory (09h, or the Begin after it) also clears.
  bool bulkEraseClearsConfig;
  bool bulkEraseRefusedWhenProtected;  // it does nothing while code protection is on
  bool bulkEraseClearsDataWhenProtected;
  int idEraseLastOffset;   // from 2000h to 2000h + this, the user IDs are erased too
  int bulkEraseLastOffset; // above 2000h + this, 09h is not to be issued (-1: no limit)
  bool bulkEraseReachesCalibration;  // 09h with the PC on a calibration word clears it
  // Load Configuration's data word goes into the latch (K's configuration writes rely on
  // it); the DS39607/DS39603 parts discard it.
  bool loadConfigurationLatches;
  // Writes into configuration space leave the program-memory latches as they were, so
  // the next row must load every latch (DS41204, DS41287, DS41244, DS41237).
  bool latchesKeptAfterConfigWrite;
  // The four user IDs are written by one Begin command after four loads (DS39589,
  // DS39607, DS39603, DS40245, DS41237); elsewhere one word at a time.
  bool userIdRow;
  // A configuration word can be written by the externally timed 18h (not on DS41332).
  bool externalConfigWrite;
  ClassicTimes times;
  // Entry must raise MCLR to VIHH before VDD when the configuration word selects the
  // internal oscillator (FOSC 100 or 101) with MCLR off (MCLRE, bit 5, 0): otherwise the
  // user code starts before the chip can enter Program/Verify mode (DS41204G, DS41287C,
  // DS41244E, DS41284C, DS41237C).
  bool vppFirstWithInternalOscillator = false;
};

}  // namespace halvren::sim
