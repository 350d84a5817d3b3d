// SPDX-License-Identifier: GPL-3.0-or-later
// The classic 14-bit parts and their 21 programming families, typed from the classic
// fact sheet: its per-part table for IDs, sizes, configuration and calibration words,
// words per write; its family notes and the programming documents it checked for the
// commands and times. Where a family's document was not found, pickle's and the PICkit 2
// scripts' figures stand, as the fact sheet gives them. Independent of
// halvrendevices.txt on purpose.
#include "classic_family.h"
#include "part_table.h"

namespace halvren::sim {
namespace {

constexpr std::uint16_t kRev = 0x0005;  // revision in the low bits of 2006h
constexpr int kNoLimit = -1;
// A user ID is erased with the others when the address counter is in 2000h-2000h+N.
constexpr int kIdsTo200F = 0x0F;
constexpr int kIdsTo201F = 0x1F;
constexpr int kIdsTo2008 = 0x08;
constexpr int kIdsTo2007 = 0x07;

ClassicTimes Times(double program, double programData, double programConfig, double eraseProgram, double bulkErase,
                   double setupErase, double chipErase, double rowErase, double externalMin, double externalMax,
                   double discharge) {
  return {program, programData, programConfig, eraseProgram, bulkErase, setupErase, chipErase, rowErase,
          externalMin, externalMax, discharge};
}

// DS30262E, PIC16F84A: 08h erases and writes (8 ms), 18h writes only (4 ms), both
// internally timed; 09h/0Bh (or 01h/07h) choose what the next Begin erases, 10 ms.
// The configuration word is never erased by 09h; only the 01h/07h erase from 2007h
// clears it. The part has no data protection bit (CP bits 13:4 cover program memory).
const ClassicFamily kDs30262 = {"DS30262", Begin08::EraseProgram, Begin18::ProgramSelfTimed, 0, BulkErase::ArmsBegin,
                                true, false, false, false, 1, 0x3FF0, 0x0000, false, true, false, kIdsTo200F,
                                kNoLimit, false, true, false, false, false,
                                Times(0.004, 0.004, 0.004, 0.008, 0.010, 0.010, 0, 0, 0, 0, 0)};
// DS30262E, PIC16F84/83 (no ID): no 18h; erase-and-write takes up to 20 ms.
const ClassicFamily kDs30262Old = {"DS30262", Begin08::EraseProgram, Begin18::None, 0, BulkErase::ArmsBegin, true,
                                   false, false, false, 1, 0x3FF0, 0x0000, false, true, false, kIdsTo200F, kNoLimit,
                                   false, true, false, false, false,
                                   Times(0, 0, 0, 0.020, 0.010, 0.010, 0, 0, 0, 0, 0)};
// DS41196G, PIC16F627A/628A/648A: 08h writes one word, internally timed (TPROG 4 ms,
// TDPROG 6 ms); 09h erases program memory and the configuration word (TERA 6 ms),
// and the EEPROM too while CPD is on. Bits 12:9 of the configuration word read 1.
const ClassicFamily kDs41196 = {"DS41196", Begin08::Program, Begin18::None, 0, BulkErase::SelfTimed, false, false,
                                false, false, 1, 0x2000, 0x0100, true, false, true, kIdsTo200F, kNoLimit, false, true,
                                false, false, false, Times(0.004, 0.006, 0.004, 0, 0.006, 0, 0, 0, 0, 0, 0)};
// DS39589B, PIC16F87XA: 08h erases and writes eight words (tprog2 8 ms max); 18h
// writes, externally timed (tprog1 1 ms min), ended by 17h; 09h/0Bh are followed by a
// self-timed 08h and never touch the configuration word; 1Fh erases the chip (8 ms).
// The user IDs are written as one row of four. No time is given after 17h. The
// configuration word is documented with 08h; 18h there is taken to write it as well.
const ClassicFamily kDs39589 = {"DS39589", Begin08::EraseProgram, Begin18::ProgramExternal, 0x17, BulkErase::ArmsBegin,
                                false, true, false, false, 8, 0x2000, 0x0100, false, true, false, kIdsTo201F, kNoLimit,
                                false, true, false, true, true,
                                Times(0, 0, 0, 0.008, 0.008, 0, 0.008, 0, 0.001, 0, 0)};
// DS39607B, PIC16F87/88: 08h is Begin Erase (the 32-word row or one EEPROM byte,
// externally timed, tprog2 1 ms min), 18h writes four words (tprog1 1 ms min), both
// ended by 17h; 09h/0Bh followed by 08h and 17h erase a whole memory (tprog3 2 ms min);
// 1Fh erases the chip (tprog4 8 ms). Load Configuration discards its data word.
const ClassicFamily kDs39607 = {"DS39607", Begin08::EraseExternal, Begin18::ProgramExternal, 0x17,
                                BulkErase::ArmsBegin, false, true, false, false, 32, 0x2000, 0x0100, false, true, false,
                                kIdsTo2008, kNoLimit, false, false, false, true, true,
                                Times(0, 0, 0, 0, 0.002, 0, 0.008, 0.001, 0.001, 0, 0)};
// DS39603C, PIC16F818/819: as DS39607 with one configuration word; IDs erased from
// 2000h-2007h.
const ClassicFamily kDs39603 = {"DS39603", Begin08::EraseExternal, Begin18::ProgramExternal, 0x17,
                                BulkErase::ArmsBegin, false, true, false, false, 32, 0x2000, 0x0100, false, true, false,
                                kIdsTo2007, kNoLimit, false, false, false, true, true,
                                Times(0, 0, 0, 0, 0.002, 0, 0.008, 0.001, 0.001, 0, 0)};
// DS41191D, PIC12F629/675, PIC16F630/676: 08h writes one word (TPROG1 2.5 ms max, 6 ms
// for EEPROM); 18h writes, TPROG2 2 ms (also its maximum), ended by 0Ah (TDIS 0.5 us);
// 09h erases program memory with the OSCCAL word and the configuration word with its
// bandgap bits (TERA 8 ms max); 0Bh does nothing while CPD is on. Bits 11:9 read 0.
const ClassicFamily kDs41191 = {"DS41191", Begin08::Program, Begin18::ProgramExternal, 0x0A, BulkErase::SelfTimed,
                                false, false, false, false, 1, 0x0080, 0x0100, true, false, true, kIdsTo201F, kNoLimit,
                                false, true, false, false, true,
                                Times(0.0025, 0.006, 0.0025, 0, 0.008, 0, 0, 0, 0.002, 0.002, 0.0000005)};
// DS41204G, PIC12F6XX/16F6XX: 08h writes (TPROG1 3 ms min, 6 ms for EEPROM), 18h writes
// (TPROG2 3 ms min) until 0Ah (TDIS 100 us); 09h from program memory erases it and the
// configuration word, after Load Configuration the user IDs too, with the address on a
// calibration word that word as well (TERA 6 ms); 11h erases 16 words. The latches keep
// their words after a write into configuration space. CP bit 6, CPD bit 7 (gputils).
const ClassicFamily kDs41204 = {"DS41204", Begin08::Program, Begin18::ProgramExternal, 0x0A, BulkErase::SelfTimed,
                                false, false, true, false, 16, 0x0040, 0x0080, true, false, true, kIdsTo201F, kNoLimit,
                                true, true, true, false, true,
                                Times(0.003, 0.006, 0.003, 0, 0.006, 0, 0, 0.006, 0.003, 0, 0.0001), true};
// DS41287C, PIC16F88X: as DS41204; TPROG2 2-2.5 ms; calibration word at 2009h.
const ClassicFamily kDs41287 = {"DS41287", Begin08::Program, Begin18::ProgramExternal, 0x0A, BulkErase::SelfTimed,
                                false, false, true, false, 16, 0x0040, 0x0080, true, false, true, kIdsTo201F, kNoLimit,
                                true, true, true, false, true,
                                Times(0.003, 0.006, 0.003, 0, 0.006, 0, 0, 0.006, 0.002, 0.0025, 0.0001), true};
// DS41244E, PIC16F91X/946: as DS41204.
const ClassicFamily kDs41244 = {"DS41244", Begin08::Program, Begin18::ProgramExternal, 0x0A, BulkErase::SelfTimed,
                                false, false, true, false, 16, 0x0040, 0x0080, true, false, true, kIdsTo201F, kNoLimit,
                                true, true, true, false, true,
                                Times(0.003, 0.006, 0.003, 0, 0.006, 0, 0, 0.006, 0.003, 0, 0.0001), true};
// DS41237C, PIC16F785/HV785: as DS41204 with TPROG1 2.5 ms max, TPROG2 2-2.5 ms; the
// user IDs are written four at a time.
const ClassicFamily kDs41237 = {"DS41237", Begin08::Program, Begin18::ProgramExternal, 0x0A, BulkErase::SelfTimed,
                                false, false, true, false, 16, 0x0040, 0x0080, true, false, true, kIdsTo201F, kNoLimit,
                                true, true, true, true, true,
                                Times(0.0025, 0.006, 0.0025, 0, 0.006, 0, 0, 0.006, 0.002, 0.0025, 0.0001), true};
// DS41284C, PIC12F609/615, PIC16F610/616 and HV versions: no 08h, no 11h; 18h writes
// (TPROG 3 ms min) until 0Ah (TDIS 100 us); 09h as DS41204 (TERA 6 ms). No EEPROM.
const ClassicFamily kDs41284 = {"DS41284", Begin08::None, Begin18::ProgramExternal, 0x0A, BulkErase::SelfTimed, false,
                                false, false, false, 16, 0x0040, 0x0000, true, false, false, kIdsTo201F, kNoLimit, true,
                                true, false, false, true,
                                Times(0, 0, 0, 0, 0.006, 0, 0, 0, 0.003, 0, 0.0001), true};
// DS41396 (not found), PIC12F617: the PICkit 2 writes it with 08h (3 ms), pickle lists
// Row Erase 11h for it; otherwise as DS41284.
const ClassicFamily kDs41396 = {"DS41396", Begin08::Program, Begin18::ProgramExternal, 0x0A, BulkErase::SelfTimed,
                                false, false, true, false, 16, 0x0040, 0x0000, true, false, false, kIdsTo201F, kNoLimit,
                                true, true, false, false, true,
                                Times(0.003, 0, 0.003, 0, 0.006, 0, 0, 0.006, 0.003, 0, 0.0001)};
// DS41332B, PIC16(L)F72X: Reset Address 16h; 08h writes (TPINT 2.5 ms, 5 ms for the
// configuration words); 18h (TPEXT 1.0-2.1 ms) until 0Ah, never for configuration
// words; 09h erases program memory and the configuration words, the user IDs from
// 2000h-2008h, not to be issued above 2008h, whatever the protection (TERAB 5 ms);
// 11h erases 32 words (TERAR 2.5 ms), from 2000h-2008h the user IDs only. The
// calibration words are never erased.
const ClassicFamily kDs41332 = {"DS41332", Begin08::Program, Begin18::ProgramExternal, 0x0A, BulkErase::SelfTimed,
                                false, false, true, true, 32, 0x0040, 0x0000, true, false, false, kIdsTo2008, 0x08,
                                false, true, false, false, false,
                                Times(0.0025, 0, 0.005, 0, 0.005, 0, 0, 0.0025, 0.001, 0.0021, 0.0001)};
// DS41409 (not found), PIC16(L)F720/721, and DS41405 (not found), PIC16(L)F707: like
// the 72x by pickle and the PICkit 2.
const ClassicFamily kDs41409 = {"DS41409", Begin08::Program, Begin18::ProgramExternal, 0x0A, BulkErase::SelfTimed,
                                false, false, true, true, 32, 0x0040, 0x0000, true, false, false, kIdsTo2008, 0x08,
                                false, true, false, false, false,
                                Times(0.0025, 0, 0.005, 0, 0.005, 0, 0, 0.0025, 0.001, 0.0021, 0.0001)};
const ClassicFamily kDs41405 = {"DS41405", Begin08::Program, Begin18::ProgramExternal, 0x0A, BulkErase::SelfTimed,
                                false, false, true, true, 32, 0x0040, 0x0000, true, false, false, kIdsTo2008, 0x08,
                                false, true, false, false, false,
                                Times(0.0025, 0, 0.005, 0, 0.005, 0, 0, 0.0025, 0.001, 0.0021, 0.0001)};
// DS41572 (not found), PIC10(L)F320/322: Reset Address 16h, F1-like times (TPINT 2.5/5
// ms, TERAB 5 ms, TDIS 100 us); CP bit 7 (gputils).
const ClassicFamily kDs41572 = {"DS41572", Begin08::Program, Begin18::ProgramExternal, 0x0A, BulkErase::SelfTimed,
                                false, false, true, true, 16, 0x0080, 0x0000, true, false, false, kIdsTo2008, 0x08,
                                false, true, false, false, false,
                                Times(0.0025, 0, 0.005, 0, 0.005, 0, 0, 0.0025, 0.001, 0, 0.0001)};
// DS40245B, PIC16F716: no 08h; 18h writes four words (TPROG 2 ms, the time that
// guarantees programming) until 0Eh (TDIS 100 us), the four user IDs in one go; 09h
// erases program memory and the configuration word, the IDs too from 2000h-2007h. The
// PICkit 2's extra write after the configuration word (without which, by its comment,
// the part cannot be read before a power-on reset) is not in the document and not
// required here.
const ClassicFamily kDs40245 = {"DS40245", Begin08::None, Begin18::ProgramExternal, 0x0E, BulkErase::SelfTimed, false,
                                false, false, false, 4, 0x2000, 0x0000, true, false, false, kIdsTo2007, kNoLimit, false,
                                true, false, true, true,
                                Times(0, 0, 0, 0, 0.006, 0, 0, 0, 0.002, 0, 0.0001)};
// DS30034D, PIC16F627/628: 08h erases and writes (Tera + Tprog, 13 ms), 18h writes (8
// ms), internally timed; 09h/0Bh choose what the next Begin erases (5 ms), never the
// configuration word; 01h/07h from 2007h erase everything (13 ms).
const ClassicFamily kDs30034 = {"DS30034", Begin08::EraseProgram, Begin18::ProgramSelfTimed, 0, BulkErase::ArmsBegin,
                                true, false, false, false, 1, 0x3C00, 0x0100, false, true, false, kIdsTo200F, kNoLimit,
                                false, true, false, false, false,
                                Times(0.008, 0.008, 0.008, 0.013, 0.005, 0.013, 0, 0, 0, 0, 0)};
// DS39025F, PIC16F87X: no 09h/0Bh; 08h erases and writes (8 ms), 18h writes (4 ms);
// 01h/07h erase program memory (after 02h) or data memory (after 03h), from 2007h
// everything (8 ms).
const ClassicFamily kDs39025 = {"DS39025", Begin08::EraseProgram, Begin18::ProgramSelfTimed, 0, BulkErase::None, true,
                                false, false, false, 1, 0x3030, 0x0100, false, true, false, kIdsTo200F, kNoLimit, false,
                                true, false, false, false,
                                Times(0.004, 0.004, 0.004, 0.008, 0, 0.008, 0, 0, 0, 0, 0)};
// DS30324B, PIC16F73/74/76/77: 08h writes two words, externally timed (tprog 1 ms min,
// 1 ms max), ended by 0Eh; no 18h; 09h erases program memory and then the whole
// configuration memory, user IDs and protection included (30 ms). No TDIS is given.
const ClassicFamily kDs30324 = {"DS30324", Begin08::ProgramExternal, Begin18::None, 0x0E, BulkErase::SelfTimed, false,
                                false, false, false, 2, 0x0010, 0x0000, true, false, false, kIdsAlwaysErased, kNoLimit, false,
                                true, false, false, true,
                                Times(0, 0, 0, 0, 0.030, 0, 0, 0, 0.001, 0.001, 0)};
// DS39588A, PIC16F72: as DS30324 with a 3 ms longest pulse.
const ClassicFamily kDs39588 = {"DS39588", Begin08::ProgramExternal, Begin18::None, 0x0E, BulkErase::SelfTimed, false,
                                false, false, false, 2, 0x0010, 0x0000, true, false, false, kIdsAlwaysErased, kNoLimit, false,
                                true, false, false, true,
                                Times(0, 0, 0, 0, 0.030, 0, 0, 0, 0.001, 0.003, 0)};
// DS30492B, PIC16F7X7: as DS30324 with two configuration words and CP at bit 13.
const ClassicFamily kDs30492 = {"DS30492", Begin08::ProgramExternal, Begin18::None, 0x0E, BulkErase::SelfTimed, false,
                                false, false, false, 2, 0x2000, 0x0000, true, false, false, kIdsAlwaysErased, kNoLimit, false,
                                true, false, false, true,
                                Times(0, 0, 0, 0, 0.030, 0, 0, 0, 0.001, 0.001, 0)};
// DS41561/DS41686 (not found), PIC12F752, PIC16F753 and HV versions: pickle lists no 08h
// but the PICkit 2 writes program memory with it (3 ms), so both are taken; 18h "3 ms
// min" until 0Ah; 09h and 11h 6 ms; calibration words at 2008h-2009h as on DS41204.
const ClassicFamily kDs41561 = {"DS41561", Begin08::Program, Begin18::ProgramExternal, 0x0A, BulkErase::SelfTimed,
                                false, false, true, false, 16, 0x0040, 0x0000, true, false, false, kIdsTo201F, kNoLimit,
                                true, true, false, false, true,
                                Times(0.003, 0, 0.003, 0, 0.006, 0, 0, 0.006, 0.003, 0, 0.0001)};

// name, family, FLASH words, EEPROM bytes, words per write, device ID (with revision),
// configuration words, their implemented bits, calibration words and where they start.
PartInfo Part(const char* name, const ClassicFamily& family, int flash, int eeprom, int latches, std::uint16_t id,
              int configWords, std::uint16_t mask1, std::uint16_t mask2, int calibration = 0, int calibrationAt = 0) {
  PartInfo part{name, flash, eeprom, latches, family.eraseRowWords, id, 0, 0, configWords, PartTiming::Stated};
  part.classic = &family;
  part.configMask[0] = mask1;
  part.configMask[1] = mask2;
  part.calibrationWords = calibration;
  part.calibrationOffset = calibrationAt;
  return part;
}

PartInfo NoId(PartInfo part) {
  part.deviceId = 0;
  part.noDeviceId = true;
  return part;
}

PartInfo Osccal(PartInfo part) {
  part.osccal = true;
  part.config1Zeros = 0x0E00;  // bits 11:9 unimplemented, read 0 (DS41191D)
  return part;
}

PartInfo Ones(PartInfo part, std::uint16_t ones) {
  part.config1Ones = ones;
  return part;
}

// 16F753/HV753: the whole word at 2006h is the ID, the revision at 2005h.
PartInfo RevisionWord(PartInfo part) {
  part.revisionWord = 0x0005;
  return part;
}

std::vector<PartInfo> MakeParts() {
  constexpr int k2008 = 8, k2009 = 9;
  return {
      // DS30262
      Part("PIC16F84A", kDs30262, 1024, 64, 1, 0x0560 | kRev, 1, 0x3FFF, 0),
      NoId(Part("PIC16F84", kDs30262Old, 1024, 64, 1, 0, 1, 0x3FFF, 0)),
      NoId(Part("PIC16F83", kDs30262Old, 512, 64, 1, 0, 1, 0x3FFF, 0)),
      // DS41196: bits 12:9 unimplemented, read 1.
      Ones(Part("PIC16F627A", kDs41196, 1024, 128, 1, 0x1040 | kRev, 1, 0x21FF, 0), 0x1E00),
      Ones(Part("PIC16F628A", kDs41196, 2048, 128, 1, 0x1060 | kRev, 1, 0x21FF, 0), 0x1E00),
      Ones(Part("PIC16F648A", kDs41196, 4096, 256, 1, 0x1100 | kRev, 1, 0x21FF, 0), 0x1E00),
      // DS39589
      Part("PIC16F873A", kDs39589, 4096, 128, 8, 0x0E40 | kRev, 1, 0x2FCF, 0),
      Part("PIC16F874A", kDs39589, 4096, 128, 8, 0x0E60 | kRev, 1, 0x2FCF, 0),
      Part("PIC16F876A", kDs39589, 8192, 256, 8, 0x0E00 | kRev, 1, 0x2FCF, 0),
      Part("PIC16F877A", kDs39589, 8192, 256, 8, 0x0E20 | kRev, 1, 0x2FCF, 0),
      // DS39607
      Part("PIC16F87", kDs39607, 4096, 256, 4, 0x0720 | kRev, 2, 0x3FFF, 0x0003),
      Part("PIC16F88", kDs39607, 4096, 256, 4, 0x0760 | kRev, 2, 0x3FFF, 0x0003),
      // DS41191
      Osccal(Part("PIC12F629", kDs41191, 1024, 128, 1, 0x0F80 | kRev, 1, 0x01FF, 0)),
      Osccal(Part("PIC12F675", kDs41191, 1024, 128, 1, 0x0FC0 | kRev, 1, 0x01FF, 0)),
      Osccal(Part("PIC16F630", kDs41191, 1024, 128, 1, 0x10C0 | kRev, 1, 0x01FF, 0)),
      Osccal(Part("PIC16F676", kDs41191, 1024, 128, 1, 0x10E0 | kRev, 1, 0x01FF, 0)),
      // DS41204
      Part("PIC12F683", kDs41204, 2048, 256, 4, 0x0460 | kRev, 1, 0x0FFF, 0, 1, k2008),
      Part("PIC16F684", kDs41204, 2048, 256, 4, 0x1080 | kRev, 1, 0x0FFF, 0, 1, k2008),
      Part("PIC16F688", kDs41204, 4096, 256, 4, 0x1180 | kRev, 1, 0x0FFF, 0, 1, k2008),
      Part("PIC16F631", kDs41204, 1024, 128, 4, 0x1420 | kRev, 1, 0x0FFF, 0, 1, k2008),
      Part("PIC16F677", kDs41204, 2048, 256, 4, 0x1440 | kRev, 1, 0x0FFF, 0, 1, k2008),
      Part("PIC16F685", kDs41204, 4096, 256, 4, 0x04A0 | kRev, 1, 0x0FFF, 0, 1, k2008),
      Part("PIC16F687", kDs41204, 2048, 256, 4, 0x1320 | kRev, 1, 0x0FFF, 0, 1, k2008),
      Part("PIC16F689", kDs41204, 4096, 256, 4, 0x1340 | kRev, 1, 0x0FFF, 0, 1, k2008),
      Part("PIC16F690", kDs41204, 4096, 256, 4, 0x1400 | kRev, 1, 0x0FFF, 0, 1, k2008),
      Part("PIC12F635", kDs41204, 1024, 128, 4, 0x0FA0 | kRev, 1, 0x1FFF, 0, 2, k2008),
      Part("PIC16F636", kDs41204, 2048, 256, 4, 0x10A0 | kRev, 1, 0x1FFF, 0, 2, k2008),
      Part("PIC16F639", kDs41204, 2048, 256, 4, 0x10A0 | kRev, 1, 0x1FFF, 0, 2, k2008),
      // DS41287: 4 latches on 882/883/884, 8 on 886/887 (DS41287C).
      Part("PIC16F882", kDs41287, 2048, 128, 4, 0x2000 | kRev, 2, 0x3FFF, 0x0700, 1, k2009),
      Part("PIC16F883", kDs41287, 4096, 256, 4, 0x2020 | kRev, 2, 0x3FFF, 0x0700, 1, k2009),
      Part("PIC16F884", kDs41287, 4096, 256, 4, 0x2040 | kRev, 2, 0x3FFF, 0x0700, 1, k2009),
      Part("PIC16F886", kDs41287, 8192, 256, 8, 0x2060 | kRev, 2, 0x3FFF, 0x0700, 1, k2009),
      Part("PIC16F887", kDs41287, 8192, 256, 8, 0x2080 | kRev, 2, 0x3FFF, 0x0700, 1, k2009),
      // DS41244: 4 latches on 913/914 (DS41244E); bit 13 unimplemented, reads 1.
      Ones(Part("PIC16F913", kDs41244, 4096, 256, 4, 0x13E0 | kRev, 1, 0x1FFF, 0, 2, k2008), 0x2000),
      Ones(Part("PIC16F914", kDs41244, 4096, 256, 4, 0x13C0 | kRev, 1, 0x1FFF, 0, 2, k2008), 0x2000),
      Ones(Part("PIC16F916", kDs41244, 8192, 256, 8, 0x13A0 | kRev, 1, 0x1FFF, 0, 2, k2008), 0x2000),
      Ones(Part("PIC16F917", kDs41244, 8192, 256, 8, 0x1380 | kRev, 1, 0x1FFF, 0, 2, k2008), 0x2000),
      Ones(Part("PIC16F946", kDs41244, 8192, 256, 8, 0x1460 | kRev, 1, 0x1FFF, 0, 2, k2008), 0x2000),
      // DS41284 (12F617: DS41396): bits 13:10 unimplemented, read 1 (DS41284C).
      Ones(Part("PIC12F609", kDs41284, 1024, 0, 1, 0x2240 | kRev, 1, 0x03FF, 0, 1, k2008), 0x3C00),
      Ones(Part("PIC12HV609", kDs41284, 1024, 0, 1, 0x2280 | kRev, 1, 0x03FF, 0, 1, k2008), 0x3C00),
      Ones(Part("PIC12F615", kDs41284, 1024, 0, 1, 0x2180 | kRev, 1, 0x03FF, 0, 1, k2008), 0x3C00),
      Ones(Part("PIC12HV615", kDs41284, 1024, 0, 1, 0x21A0 | kRev, 1, 0x03FF, 0, 1, k2008), 0x3C00),
      Part("PIC12F617", kDs41396, 2048, 0, 4, 0x1360 | kRev, 1, 0x0FFF, 0, 1, k2008),
      Ones(Part("PIC16F610", kDs41284, 1024, 0, 1, 0x2260 | kRev, 1, 0x03FF, 0, 1, k2008), 0x3C00),
      Ones(Part("PIC16HV610", kDs41284, 1024, 0, 1, 0x22A0 | kRev, 1, 0x03FF, 0, 1, k2008), 0x3C00),
      Ones(Part("PIC16F616", kDs41284, 2048, 0, 4, 0x1240 | kRev, 1, 0x03FF, 0, 1, k2008), 0x3C00),
      Ones(Part("PIC16HV616", kDs41284, 2048, 0, 4, 0x1260 | kRev, 1, 0x03FF, 0, 1, k2008), 0x3C00),
      // DS41332
      Part("PIC16F722", kDs41332, 2048, 0, 8, 0x1880 | kRev, 2, 0x377F, 0x0030, 2, k2009),
      Part("PIC16F723", kDs41332, 4096, 0, 8, 0x1860 | kRev, 2, 0x377F, 0x0030, 2, k2009),
      Part("PIC16F724", kDs41332, 4096, 0, 8, 0x1840 | kRev, 2, 0x377F, 0x0030, 2, k2009),
      Part("PIC16F726", kDs41332, 8192, 0, 8, 0x1820 | kRev, 2, 0x377F, 0x0030, 2, k2009),
      Part("PIC16F727", kDs41332, 8192, 0, 8, 0x1800 | kRev, 2, 0x377F, 0x0030, 2, k2009),
      Part("PIC16F722A", kDs41332, 2048, 0, 8, 0x1B20 | kRev, 2, 0x377F, 0x0030, 2, k2009),
      Part("PIC16F723A", kDs41332, 4096, 0, 8, 0x1B00 | kRev, 2, 0x377F, 0x0030, 2, k2009),
      Part("PIC16LF722", kDs41332, 2048, 0, 8, 0x1980 | kRev, 2, 0x377F, 0x0000, 2, k2009),
      Part("PIC16LF723", kDs41332, 4096, 0, 8, 0x1960 | kRev, 2, 0x377F, 0x0000, 2, k2009),
      Part("PIC16LF724", kDs41332, 4096, 0, 8, 0x1940 | kRev, 2, 0x377F, 0x0000, 2, k2009),
      Part("PIC16LF726", kDs41332, 8192, 0, 8, 0x1920 | kRev, 2, 0x377F, 0x0000, 2, k2009),
      Part("PIC16LF727", kDs41332, 8192, 0, 8, 0x1900 | kRev, 2, 0x377F, 0x0000, 2, k2009),
      Part("PIC16LF722A", kDs41332, 2048, 0, 8, 0x1B60 | kRev, 2, 0x377F, 0x0000, 2, k2009),
      Part("PIC16LF723A", kDs41332, 4096, 0, 8, 0x1B40 | kRev, 2, 0x377F, 0x0000, 2, k2009),
      // DS40245
      Part("PIC16F716", kDs40245, 2048, 0, 4, 0x1140 | kRev, 1, 0x20CF, 0),
      // DS39603
      Part("PIC16F818", kDs39603, 1024, 128, 4, 0x04C0 | kRev, 1, 0x3FFF, 0),
      Part("PIC16F819", kDs39603, 2048, 256, 4, 0x04E0 | kRev, 1, 0x3FFF, 0),
      // DS30034
      Part("PIC16F627", kDs30034, 1024, 128, 1, 0x07A0 | kRev, 1, 0x3DFF, 0),
      Part("PIC16F628", kDs30034, 2048, 128, 1, 0x07C0 | kRev, 1, 0x3DFF, 0),
      // DS39025
      Part("PIC16F870", kDs39025, 2048, 64, 1, 0x0D00 | kRev, 1, 0x3BFF, 0),
      Part("PIC16F871", kDs39025, 2048, 64, 1, 0x0D20 | kRev, 1, 0x3BFF, 0),
      Part("PIC16F872", kDs39025, 2048, 64, 1, 0x08E0 | kRev, 1, 0x3BFF, 0),
      Part("PIC16F873", kDs39025, 4096, 128, 1, 0x0960 | kRev, 1, 0x3BFF, 0),
      Part("PIC16F874", kDs39025, 4096, 128, 1, 0x0920 | kRev, 1, 0x3BFF, 0),
      Part("PIC16F876", kDs39025, 8192, 256, 1, 0x09E0 | kRev, 1, 0x3BFF, 0),
      Part("PIC16F877", kDs39025, 8192, 256, 1, 0x09A0 | kRev, 1, 0x3BFF, 0),
      // DS39588 / DS30324
      Part("PIC16F72", kDs39588, 2048, 0, 2, 0x00A0 | kRev, 1, 0x005F, 0),
      Part("PIC16F73", kDs30324, 4096, 0, 2, 0x0600 | kRev, 1, 0x005F, 0),
      Part("PIC16F74", kDs30324, 4096, 0, 2, 0x0620 | kRev, 1, 0x005F, 0),
      Part("PIC16F76", kDs30324, 8192, 0, 2, 0x0640 | kRev, 1, 0x005F, 0),
      Part("PIC16F77", kDs30324, 8192, 0, 2, 0x0660 | kRev, 1, 0x005F, 0),
      // DS30492
      Part("PIC16F737", kDs30492, 4096, 0, 2, 0x0BA0 | kRev, 2, 0x39FF, 0x0043),
      Part("PIC16F747", kDs30492, 4096, 0, 2, 0x0BE0 | kRev, 2, 0x39FF, 0x0043),
      Part("PIC16F767", kDs30492, 8192, 0, 2, 0x0EA0 | kRev, 2, 0x39FF, 0x0043),
      Part("PIC16F777", kDs30492, 8192, 0, 2, 0x0DE0 | kRev, 2, 0x39FF, 0x0043),
      // DS41409
      Part("PIC16F720", kDs41409, 2048, 0, 32, 0x1C00 | kRev, 2, 0x137B, 0x0003, 2, k2009),
      Part("PIC16F721", kDs41409, 4096, 0, 32, 0x1C20 | kRev, 2, 0x137B, 0x0003, 2, k2009),
      Part("PIC16LF720", kDs41409, 2048, 0, 32, 0x1C40 | kRev, 2, 0x137B, 0x0003, 2, k2009),
      Part("PIC16LF721", kDs41409, 4096, 0, 32, 0x1C60 | kRev, 2, 0x137B, 0x0003, 2, k2009),
      // DS41405
      Part("PIC16F707", kDs41405, 8192, 0, 8, 0x1AC0 | kRev, 2, 0x177F, 0x0030, 2, k2009),
      Part("PIC16LF707", kDs41405, 8192, 0, 8, 0x1AE0 | kRev, 2, 0x177F, 0x0000, 2, k2009),
      // DS41561 / DS41686; the 16HV753's words per write are the PICkit 2's.
      Part("PIC12F752", kDs41561, 1024, 0, 4, 0x1500 | kRev, 1, 0x1F79, 0, 2, k2008),
      Part("PIC12HV752", kDs41561, 1024, 0, 4, 0x1520 | kRev, 1, 0x1F79, 0, 2, k2008),
      RevisionWord(Part("PIC16F753", kDs41561, 2048, 0, 4, 0x3030, 1, 0x1F79, 0, 2, k2008)),
      RevisionWord(Part("PIC16HV753", kDs41561, 2048, 0, 4, 0x3031, 1, 0x1F79, 0, 2, k2008)),
      // DS41237
      Part("PIC16F785", kDs41237, 2048, 256, 4, 0x1200 | kRev, 1, 0x0FFF, 0, 2, k2008),
      Part("PIC16HV785", kDs41237, 2048, 256, 4, 0x1220 | kRev, 1, 0x0FFF, 0, 2, k2008),
      // DS41572
      Part("PIC10F320", kDs41572, 256, 0, 16, 0x29A0 | kRev, 1, 0x1FFF, 0, 2, k2008),
      Part("PIC10F322", kDs41572, 512, 0, 16, 0x2980 | kRev, 1, 0x1FFF, 0, 2, k2008),
      Part("PIC10LF320", kDs41572, 256, 0, 16, 0x29E0 | kRev, 1, 0x1FFF, 0, 2, k2008),
      Part("PIC10LF322", kDs41572, 512, 0, 16, 0x29C0 | kRev, 1, 0x1FFF, 0, 2, k2008),
  };
}

}  // namespace

const std::vector<PartInfo>& ClassicParts() {
  static const std::vector<PartInfo> parts = MakeParts();
  return parts;
}

}  // namespace halvren::sim
