// SPDX-License-Identifier: GPL-3.0-or-later
// The classic 14-bit chip model, one part of every family: its erase, write and read
// cycles as the family's document gives them, the waits they need, the factory
// calibration an erase clears or keeps, the address map at 2000h, a part without a
// device ID and an empty socket.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chip.h"
#include "programmer.h"

namespace halvren::sim {
namespace {

// Drives a chip with an explicit clock, 20 us per command or data word.
class Driver {
 public:
  explicit Driver(const char* part) : chip(*FindPart(part)) { chip.powerOn(t); }

  void cmd(int code) { chip.command(code, tick()); }
  void load(int code, std::uint16_t word) {
    chip.command(code, tick());
    chip.dataWord(word, tick());
  }
  std::uint16_t read(int code) {
    chip.command(code, tick());
    return chip.readWord(tick());
  }
  void wait(double seconds) { t += seconds; }
  // Without Reset Address the way back to 0000h is leaving and entering the mode.
  void powerCycle() {
    chip.powerOff(tick());
    chip.powerOn(tick());
  }
  void increments(int count) {
    for (int i = 0; i < count; ++i) cmd(kIncrementAddress);
  }
  // Load Configuration, then to 2000h + offset.
  void toConfig(int offset, std::uint16_t data = 0x3FFF) {
    load(kLoadConfiguration, data);
    increments(offset);
  }
  // A Begin command with its wait, and the End code with the discharge time after it
  // when the family has one and the Begin is externally timed.
  void begin(int code, double seconds, int end) {
    cmd(code);
    wait(seconds);
    if (end != 0) {
      cmd(end);
      wait(0.0002);
    }
    chip.settle(t);
  }
  std::uint16_t readConfig(int offset) {
    powerCycle();
    toConfig(offset);
    const std::uint16_t word = read(kReadDataProgram);
    powerCycle();
    return word;
  }

  double tick() { return t += 0.00002; }
  double t = 0;
  Chip chip;
};

// How a family erases the whole chip, as its document or its programmers do it.
enum class Erase {
  SetupFromConfig,  // Load Configuration, to 2007h, 01h, 07h, 08h, wait, 01h, 07h
  Bulk,             // Load Configuration, 09h, wait (and 0Bh, wait, with EEPROM)
  Chip,             // Load Configuration, 1Fh, wait
};

struct FamilyCase {
  const char* part;
  Erase erase;
  double eraseWait;
  int writeBegin;       // 08h or 18h for program memory and the configuration word
  int end;              // End Programming code after an externally timed Begin, else 0
  double writeWait;     // what the family needs
  double dataWait;      // EEPROM byte, internally timed
  std::uint16_t configWritten;  // a value whose bits the part implements
};

void EraseChip(Driver& d, const FamilyCase& c) {
  d.powerCycle();
  d.toConfig(c.erase == Erase::SetupFromConfig ? 7 : 0);
  switch (c.erase) {
    case Erase::SetupFromConfig:
      d.cmd(kBulkEraseSetup1);
      d.cmd(kBulkEraseSetup2);
      d.cmd(kBeginInternallyTimed);
      d.wait(c.eraseWait);
      d.cmd(kBulkEraseSetup1);
      d.cmd(kBulkEraseSetup2);
      break;
    case Erase::Bulk:
      d.cmd(kBulkEraseProgram);
      d.wait(c.eraseWait);
      if (d.chip.part().eepromBytes > 0) {
        d.cmd(kBulkEraseData);
        d.wait(c.eraseWait);
      }
      break;
    case Erase::Chip:
      d.cmd(kChipErase);
      d.wait(c.eraseWait);
      break;
  }
  d.powerCycle();
}

// Writes `count` words from address 0, one Begin per row of the part's latches.
void WriteProgram(Driver& d, const FamilyCase& c, int count, double wait) {
  const int latches = d.chip.part().latches;
  for (int a = 0; a < count; ++a) {
    d.load(kLoadDataProgram, static_cast<std::uint16_t>(0x0100 + a));
    if (a % latches == latches - 1 || a == count - 1) d.begin(c.writeBegin, wait, c.end);
    d.cmd(kIncrementAddress);
  }
}

class ClassicFamilies : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(ClassicFamilies, EraseWriteAndReadBack) {
  const FamilyCase& c = GetParam();
  Driver d(c.part);
  const PartInfo& part = d.chip.part();
  // A used chip: program memory, a user ID, the configuration word and EEPROM.
  for (int a = 0; a < 40; ++a) d.chip.setFlashWord(a, 0x0000);
  d.chip.setConfigWord(0, 0x0000);
  if (part.eepromBytes > 0) d.chip.setEepromByte(3, 0x00);
  d.chip.setConfigWord(7, static_cast<std::uint16_t>(d.chip.configWord(7) & ~0x0003));

  EraseChip(d, c);
  for (int a = 0; a < 40; ++a) {
    ASSERT_EQ(d.read(kReadDataProgram), 0x3FFF) << a;
    d.cmd(kIncrementAddress);
  }
  EXPECT_EQ(d.chip.configWord(0), 0x3FFF);
  EXPECT_EQ(d.chip.configWord(7) & 0x0003, 0x0003);  // the configuration word erased too
  if (part.eepromBytes > 0) {
    EXPECT_EQ(d.chip.eepromByte(3), 0xFF);
  }
  EXPECT_EQ(d.chip.spoiledOperations(), 0);

  d.powerCycle();
  WriteProgram(d, c, 2 * part.latches + 1, c.writeWait);
  d.powerCycle();
  for (int a = 0; a < 2 * part.latches + 1; ++a) {
    ASSERT_EQ(d.read(kReadDataProgram), 0x0100 + a) << a;
    d.cmd(kIncrementAddress);
  }
  EXPECT_EQ(d.read(kReadDataProgram), 0x3FFF);

  if (part.eepromBytes > 0) {
    d.powerCycle();
    d.increments(3);
    d.load(kLoadDataData, 0x5A);
    d.cmd(kBeginInternallyTimed);
    d.wait(c.dataWait);
    if (part.classic->begin08 == Begin08::EraseExternal) {
      // On these 08h only erases the byte; 18h writes it.
      d.cmd(part.classic->endCode);
      d.load(kLoadDataData, 0x5A);
      d.begin(kBeginExternallyTimed, c.writeWait, c.end);
    }
    d.powerCycle();
    d.increments(3);
    EXPECT_EQ(d.read(kReadDataData), 0x5A);
  }

  // The configuration word: Load Configuration, to 2007h, Load Data, the Begin.
  d.powerCycle();
  d.toConfig(7);
  d.load(kLoadDataProgram, c.configWritten);
  d.begin(c.writeBegin, c.writeWait + 0.006, c.end);
  EXPECT_EQ(d.readConfig(7) & part.configMask[0], c.configWritten & part.configMask[0]);
  EXPECT_EQ(d.chip.spoiledOperations(), 0);

  // The device ID at 2006h, and program memory still there after a power cycle.
  EXPECT_EQ(d.readConfig(6), part.noDeviceId ? 0x3FFF : part.deviceId);
  EXPECT_EQ(d.read(kReadDataProgram), 0x0100);
}

TEST_P(ClassicFamilies, AWriteCutShortLeavesTheWordAsItWas) {
  const FamilyCase& c = GetParam();
  Driver d(c.part);
  EraseChip(d, c);
  d.load(kLoadDataProgram, 0x0012);
  d.begin(c.writeBegin, c.writeWait * 0.4, c.end);
  d.cmd(kIncrementAddress);
  d.wait(0.05);
  d.powerCycle();
  EXPECT_EQ(d.read(kReadDataProgram), 0x3FFF);
  EXPECT_EQ(d.chip.spoiledOperations(), 1);
}

const FamilyCase kFamilies[] = {
    // part, erase, its wait, write Begin, End, write wait, EEPROM wait, configuration word
    {"PIC16F84A", Erase::SetupFromConfig, 0.010, kBeginExternallyTimed, 0, 0.004, 0.008, 0x3FF8},
    {"PIC16F84", Erase::SetupFromConfig, 0.010, kBeginInternallyTimed, 0, 0.020, 0.020, 0x3FF8},
    {"PIC16F628A", Erase::Bulk, 0.006, kBeginInternallyTimed, 0, 0.004, 0.006, 0x3F18},
    {"PIC16F877A", Erase::Chip, 0.008, kBeginExternallyTimed, kEndProgramming17, 0.001, 0.008, 0x3F72},
    {"PIC16F88", Erase::Chip, 0.008, kBeginExternallyTimed, kEndProgramming17, 0.001, 0.001, 0x3F28},
    {"PIC12F675", Erase::Bulk, 0.008, kBeginInternallyTimed, 0, 0.0025, 0.006, 0x3184},
    {"PIC16F690", Erase::Bulk, 0.006, kBeginInternallyTimed, 0, 0.003, 0.006, 0x3FD4},
    {"PIC16F887", Erase::Bulk, 0.006, kBeginExternallyTimed, kEndExternallyTimed, 0.0025, 0.006, 0x2FD4},
    {"PIC16F917", Erase::Bulk, 0.006, kBeginInternallyTimed, 0, 0.003, 0.006, 0x3FD4},
    {"PIC12F615", Erase::Bulk, 0.006, kBeginExternallyTimed, kEndExternallyTimed, 0.003, 0, 0x3FD4},
    {"PIC12F617", Erase::Bulk, 0.006, kBeginInternallyTimed, 0, 0.003, 0, 0x3FD4},
    {"PIC16F722", Erase::Bulk, 0.005, kBeginInternallyTimed, 0, 0.0025, 0, 0x3FFC},
    {"PIC16F716", Erase::Bulk, 0.006, kBeginExternallyTimed, kEndProgramming0E, 0.002, 0, 0x3FF1},
    {"PIC16F819", Erase::Chip, 0.008, kBeginExternallyTimed, kEndProgramming17, 0.001, 0.001, 0x3F28},
    {"PIC16F628", Erase::SetupFromConfig, 0.013, kBeginExternallyTimed, 0, 0.008, 0.013, 0x3F18},
    {"PIC16F877", Erase::SetupFromConfig, 0.008, kBeginInternallyTimed, 0, 0.008, 0.008, 0x3F72},
    {"PIC16F72", Erase::Bulk, 0.030, kBeginInternallyTimed, kEndProgramming0E, 0.001, 0, 0x3FFA},
    {"PIC16F737", Erase::Bulk, 0.030, kBeginInternallyTimed, kEndProgramming0E, 0.001, 0, 0x3FF2},
    {"PIC16F720", Erase::Bulk, 0.005, kBeginInternallyTimed, 0, 0.0025, 0, 0x3FFC},
    {"PIC16F707", Erase::Bulk, 0.005, kBeginInternallyTimed, 0, 0.0025, 0, 0x3FFC},
    {"PIC16F753", Erase::Bulk, 0.006, kBeginExternallyTimed, kEndExternallyTimed, 0.003, 0, 0x3FF8},
    {"PIC16F785", Erase::Bulk, 0.006, kBeginInternallyTimed, 0, 0.0025, 0.006, 0x3FD4},
    {"PIC10F322", Erase::Bulk, 0.005, kBeginInternallyTimed, 0, 0.0025, 0, 0x3FB8},
};

INSTANTIATE_TEST_SUITE_P(Classic, ClassicFamilies, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<FamilyCase>& info) { return std::string(info.param.part); });

TEST(ClassicMap, LoadConfigurationGoesTo2000hAndOnlySomeFamiliesResetTheAddress) {
  Driver d("PIC16F628A");
  d.load(kLoadConfiguration, 0x3FFF);
  EXPECT_EQ(d.chip.address(), 0x2000);
  d.increments(6);
  EXPECT_EQ(d.read(kReadDataProgram), FindPart("PIC16F628A")->deviceId);
  d.cmd(kResetAddress);  // not a command of this family
  EXPECT_EQ(d.chip.address(), 0x2006);
  d.powerCycle();
  EXPECT_EQ(d.chip.address(), 0);

  Driver f1Like("PIC16F722");
  f1Like.load(kLoadConfiguration, 0x3FFF);
  f1Like.cmd(kResetAddress);
  EXPECT_EQ(f1Like.chip.address(), 0);
}

TEST(ClassicMap, DeviceIdsUserIdsAndTwoWordParts) {
  // 16F84 has no ID: 2006h reads erased, never 0000h like an empty socket.
  EXPECT_EQ(Driver("PIC16F84").readConfig(6), 0x3FFF);
  EXPECT_EQ(Driver("PIC16F83").readConfig(6), 0x3FFF);
  EXPECT_EQ(Driver("PIC16F84A").readConfig(6) & 0x3FE0, 0x0560);
  // 16F753: the whole word is the ID, the revision at 2005h.
  Driver full("PIC16F753");
  EXPECT_EQ(full.readConfig(6), 0x3030);
  EXPECT_NE(full.readConfig(5), 0);
  // 636 and 639 share their ID.
  EXPECT_EQ(FindPart("PIC16F636")->deviceId, FindPart("PIC16F639")->deviceId);

  // User IDs one by one; the second configuration word at 2008h of a two-word part.
  Driver two("PIC16F887");
  two.toConfig(1);
  two.load(kLoadDataProgram, 0x0007);
  two.begin(kBeginInternallyTimed, 0.003, 0);
  two.increments(7);
  two.load(kLoadDataProgram, 0x3EFF);
  two.begin(kBeginInternallyTimed, 0.003, 0);
  EXPECT_EQ(two.readConfig(1), 0x0007);
  EXPECT_EQ(two.readConfig(0), 0x3FFF);
  EXPECT_EQ(two.readConfig(8), 0x3EFF);
  // On a one-word part 2008h is a calibration word: not written.
  Driver one("PIC16F690");
  const std::uint16_t calibration = one.readConfig(8);
  one.toConfig(8);
  one.load(kLoadDataProgram, 0x0000);
  one.begin(kBeginInternallyTimed, 0.003, 0);
  EXPECT_EQ(one.readConfig(8), calibration);
}

TEST(ClassicMap, FourUserIdsInOneRowWhereTheFamilyWritesThemSo) {
  // 16F716: Load Configuration carries ID0, 02h the others, one 18h/0Eh for all four.
  Driver d("PIC16F716");
  d.load(kLoadConfiguration, 0x0001);
  for (std::uint16_t id = 2; id <= 4; ++id) {
    d.cmd(kIncrementAddress);
    d.load(kLoadDataProgram, id);
  }
  d.begin(kBeginExternallyTimed, 0.002, kEndProgramming0E);
  d.wait(0.001);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(d.readConfig(i), i + 1) << i;
  // 16F690 writes one word at a time: only the addressed ID.
  Driver one("PIC16F690");
  one.load(kLoadConfiguration, 0x0001);
  one.cmd(kIncrementAddress);
  one.load(kLoadDataProgram, 0x0002);
  one.begin(kBeginInternallyTimed, 0.003, 0);
  EXPECT_EQ(one.readConfig(0), 0x3FFF);
  EXPECT_EQ(one.readConfig(1), 0x0002);
}

TEST(ClassicMap, VppFirstWhereTheInternalOscillatorRunsWithMclrOff) {
  struct Case {
    const char* part;
    std::uint16_t config;
    bool vddFirstEnters;
  };
  const Case cases[] = {
      {"PIC16F690", 0x30D4, false},  // INTOSCIO, MCLR off
      {"PIC16F690", 0x30F4, true},   // MCLR on
      {"PIC16F690", 0x30D2, true},   // HS oscillator
      {"PIC16F887", 0x2FD5, false},  {"PIC12F615", 0x3FD4, false},
      {"PIC16F877A", 0x3F30, true},  // a family without the rule
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.part) + " " + std::to_string(c.config));
    Driver d(c.part);
    d.chip.setConfigWord(7, c.config);
    d.chip.powerOff(d.tick());
    d.chip.powerOn(d.tick(), false);
    d.toConfig(6);
    EXPECT_EQ(d.read(kReadDataProgram), c.vddFirstEnters ? FindPart(c.part)->deviceId : 0);
    d.chip.powerOff(d.tick());
    d.chip.powerOn(d.tick(), true);
    d.toConfig(6);
    EXPECT_EQ(d.read(kReadDataProgram), FindPart(c.part)->deviceId);
  }
}

TEST(ClassicCalibration, BulkEraseClearsOsccalAndBandgapOn12F629Family) {
  Driver d("PIC12F675");
  EXPECT_EQ(d.chip.setCalibration({0x3480, 0x1000}), 2);
  EXPECT_EQ(d.chip.flashWord(0x3FF), 0x3480);
  EXPECT_EQ(d.readConfig(7), 0x11FF);  // bandgap 01, bits 11:9 read 0
  d.toConfig(0);
  d.cmd(kBulkEraseProgram);
  d.wait(0.008);
  d.powerCycle();
  EXPECT_EQ(d.chip.flashWord(0x3FF), 0x3FFF);
  EXPECT_EQ(d.readConfig(7), 0x31FF);
  // Restored as a programmer must: OSCCAL with 02h at 03FFh, the bits 13:12 with the
  // configuration word.
  d.increments(0x3FF);
  d.load(kLoadDataProgram, 0x3480);
  d.begin(kBeginInternallyTimed, 0.0025, 0);
  d.toConfig(7);
  d.load(kLoadDataProgram, 0x1184);
  d.begin(kBeginInternallyTimed, 0.0025, 0);
  EXPECT_EQ(d.chip.flashWord(0x3FF), 0x3480);
  EXPECT_EQ(d.readConfig(7), 0x1184);
  EXPECT_EQ(d.chip.spoiledOperations(), 0);
}

TEST(ClassicCalibration, CalibrationWordsSurviveTheOrdinaryEraseButNotOneIssuedOnThem) {
  struct Case {
    const char* part;
    int calibrationAt;    // offset of the first calibration word
    int words;
    bool erasedOnThem;    // 09h with the address on them clears them
  };
  const Case cases[] = {
      {"PIC16F690", 8, 1, true},  {"PIC16F636", 8, 2, true}, {"PIC16F887", 9, 1, true},
      {"PIC16F917", 8, 2, true},  {"PIC12F615", 8, 1, true}, {"PIC16F785", 8, 2, true},
      {"PIC16F722", 9, 2, false}, {"PIC10F322", 8, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    Driver d(c.part);
    ASSERT_EQ(d.chip.setCalibration({0x1234, 0x0567}), c.words);
    d.toConfig(0);
    d.cmd(kBulkEraseProgram);
    d.wait(0.006);
    d.powerCycle();
    EXPECT_EQ(d.readConfig(c.calibrationAt), 0x1234);
    if (c.words == 2) {
      EXPECT_EQ(d.readConfig(c.calibrationAt + 1), 0x0567);
    }
    d.toConfig(c.calibrationAt + c.words - 1);
    d.cmd(kBulkEraseProgram);
    d.wait(0.006);
    EXPECT_EQ(d.readConfig(c.calibrationAt), c.erasedOnThem ? 0x3FFF : 0x1234);
  }
}

TEST(ClassicErase, WhatEachEraseLeaves) {
  // 628A: 09h clears the configuration word too (code protection with it); 877A's
  // 09h + 08h never touches it, only 1Fh does; 84A's 09h + Begin neither.
  Driver a("PIC16F628A");
  a.chip.setConfigWord(7, 0x1F18);  // CP on
  a.chip.setFlashWord(0, 0x0000);
  EXPECT_EQ(a.read(kReadDataProgram), 0);  // protected reads 0
  a.toConfig(0);
  a.cmd(kBulkEraseProgram);
  a.wait(0.006);
  a.powerCycle();
  EXPECT_EQ(a.read(kReadDataProgram), 0x3FFF);
  EXPECT_EQ(a.chip.configWord(7), 0x3FFF);

  Driver x("PIC16F877A");
  x.chip.setFlashWord(0, 0x0000);
  x.chip.setConfigWord(7, 0x3F72);
  x.chip.setConfigWord(1, 0x0001);
  x.cmd(kBulkEraseProgram);  // from program memory: not the IDs
  x.cmd(kBeginInternallyTimed);
  x.wait(0.008);
  x.powerCycle();
  EXPECT_EQ(x.read(kReadDataProgram), 0x3FFF);
  EXPECT_EQ(x.chip.configWord(7), 0x3F72);
  EXPECT_EQ(x.chip.configWord(1), 0x0001);
  x.chip.setConfigWord(7, 0x1F72);  // CP on: 09h refused, 1Fh erases
  x.chip.setFlashWord(0, 0x0000);
  x.cmd(kBulkEraseProgram);
  x.cmd(kBeginInternallyTimed);
  x.wait(0.008);
  EXPECT_EQ(x.chip.flashWord(0), 0x0000);
  x.toConfig(0);
  x.cmd(kChipErase);
  x.wait(0.008);
  x.powerCycle();
  EXPECT_EQ(x.chip.flashWord(0), 0x3FFF);
  EXPECT_EQ(x.chip.configWord(7), 0x3FFF);
  EXPECT_EQ(x.chip.configWord(1), 0x3FFF);

  // 84A: the 01h/07h erase from program memory clears program memory only; a missing
  // closing 01h/07h leaves the erase mode on, and the next write erases instead.
  Driver f("PIC16F84A");
  f.chip.setFlashWord(0, 0x0000);
  f.chip.setEepromByte(0, 0x00);
  f.load(kLoadDataProgram, 0x3FFF);
  f.cmd(kBulkEraseSetup1);
  f.cmd(kBulkEraseSetup2);
  f.cmd(kBeginInternallyTimed);
  f.wait(0.010);
  f.chip.settle(f.t);
  EXPECT_EQ(f.chip.flashWord(0), 0x3FFF);
  EXPECT_EQ(f.chip.eepromByte(0), 0x00);
  f.chip.setFlashWord(1, 0x0000);
  f.load(kLoadDataProgram, 0x0055);
  f.begin(kBeginExternallyTimed, 0.010, 0);
  EXPECT_EQ(f.chip.flashWord(0), 0x3FFF);
  EXPECT_EQ(f.chip.flashWord(1), 0x3FFF);

  // 7x: 09h clears everything, user IDs and protection included, but needs its 30 ms.
  Driver s("PIC16F74");
  s.chip.setConfigWord(0, 0x0000);
  s.chip.setConfigWord(7, 0x3FEF);
  s.cmd(kBulkEraseProgram);
  s.wait(0.020);
  s.cmd(kIncrementAddress);
  EXPECT_EQ(s.chip.configWord(0), 0x0000);
  EXPECT_EQ(s.chip.spoiledOperations(), 1);
  s.cmd(kBulkEraseProgram);
  s.wait(0.030);
  s.cmd(kIncrementAddress);
  EXPECT_EQ(s.chip.configWord(0), 0x3FFF);
  EXPECT_EQ(s.chip.configWord(7), 0x3FFF);
}

TEST(ClassicWrites, LatchesRowsAndEndCodes) {
  // 877A: eight latches, 08h erases the row and writes all eight: unloaded latches
  // write 3FFFh over what was there, while 18h only clears bits.
  Driver x("PIC16F877A");
  for (int a = 0; a < 8; ++a) x.chip.setFlashWord(a, 0x0AAA);
  x.load(kLoadDataProgram, 0x0001);
  x.begin(kBeginInternallyTimed, 0.008, 0);
  EXPECT_EQ(x.chip.flashWord(0), 0x0001);
  EXPECT_EQ(x.chip.flashWord(1), 0x3FFF);
  x.chip.setFlashWord(9, 0x0AAA);
  x.increments(9);
  x.load(kLoadDataProgram, 0x0F0F);
  x.begin(kBeginExternallyTimed, 0.001, kEndProgramming17);
  EXPECT_EQ(x.chip.flashWord(9), 0x0A0A);
  EXPECT_EQ(x.chip.flashWord(8), 0x3FFF);
  // The wrong End code leaves the write open: the next command spoils it.
  x.load(kLoadDataProgram, 0x0000);
  x.begin(kBeginExternallyTimed, 0.001, kEndExternallyTimed);
  EXPECT_EQ(x.chip.flashWord(9), 0x0A0A);
  EXPECT_EQ(x.chip.spoiledOperations(), 1);

  // 72x: 18h cannot write a configuration word; a pulse past TPEXT's 2.1 ms is counted.
  Driver s("PIC16F722");
  s.toConfig(7);
  s.load(kLoadDataProgram, 0x3FFC);
  s.begin(kBeginExternallyTimed, 0.002, kEndExternallyTimed);
  s.wait(0.001);
  EXPECT_EQ(s.readConfig(7), 0x3FFF);
  s.load(kLoadDataProgram, 0x0001);
  s.begin(kBeginExternallyTimed, 0.003, kEndExternallyTimed);
  s.wait(0.001);
  EXPECT_EQ(s.chip.flashWord(0), 0x0001);
  EXPECT_EQ(s.chip.overlongPulses(), 1);
}

TEST(ClassicWrites, EepromByTheAddressCountersLowBitsAndProtected) {
  Driver d("PIC16F628A");  // 128 bytes
  d.increments(0x800 + 0x85);
  d.load(kLoadDataData, 0x42);
  d.begin(kBeginInternallyTimed, 0.006, 0);
  EXPECT_EQ(d.chip.eepromByte(5), 0x42);
  d.chip.setConfigWord(7, 0x3EFF);  // CPD on
  EXPECT_EQ(d.read(kReadDataData), 0);
  d.cmd(kBulkEraseData);
  d.wait(0.006);
  EXPECT_EQ(d.chip.eepromByte(5), 0x42);
}

TEST(ClassicSocket, AnEmptySocketReadsZeroAndAClassicChipAnswersThroughTheFirmware) {
  Chip chip(*FindPart("PIC16F877A"));
  Programmer programmer(chip);
  double t = 0;
  const auto send = [&](std::vector<std::uint8_t> bytes) {
    std::vector<std::uint8_t> answers;
    for (std::uint8_t b : bytes) {
      t += 0.0001;
      for (std::uint8_t a : programmer.receive(b, t)) answers.push_back(a);
    }
    return answers;
  };
  const std::vector<std::uint8_t> readId = {101, 104, 0x00, 105, 0xFF, 0x3F, 104, 6, 104, 6, 104, 6, 104, 6,
                                            104, 6,   104, 6,    104, 4,    106};
  std::vector<std::uint8_t> answers = send(readId);
  ASSERT_GE(answers.size(), 3u);
  EXPECT_EQ(answers[answers.size() - 3] | (answers[answers.size() - 2] << 8), FindPart("PIC16F877A")->deviceId);
  send({103});
  programmer.setEmptySocket(true);
  answers = send(readId);
  EXPECT_EQ(answers[answers.size() - 3] | (answers[answers.size() - 2] << 8), 0);
  EXPECT_EQ(CommandName(kChipErase), "Chip Erase");
}

}  // namespace
}  // namespace halvren::sim
