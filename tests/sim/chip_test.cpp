// SPDX-License-Identifier: GPL-3.0-or-later
// The chip model: address counter, latches and rows, erases, protection and timing.
#include "chip.h"

#include <gtest/gtest.h>

#include <vector>

namespace halvren::sim {
namespace {

// Drives a chip with an explicit clock: each command advances time by `step` seconds,
// like a programmer that answers quickly.
class ChipDriver {
 public:
  // FindPart's result is dereferenced unchecked, so the part name must be known; the chip is
  // powered on at time 0.
  explicit ChipDriver(const char* part) : chip(*FindPart(part)) { chip.powerOn(t); }

  // Every command and data word takes one 20 µs tick, so the clock moves even when a test never
  // calls wait.
  void cmd(int code) { chip.command(code, tick()); }
  // A load is two chip events, the command and its data word, each on its own tick.
  void load(int code, std::uint16_t word) {
    chip.command(code, tick());
    chip.dataWord(word, tick());
  }
  // The reply is taken one tick after the read command.
  std::uint16_t read(int code) {
    chip.command(code, tick());
    return chip.readWord(tick());
  }
  // Only moves the clock; the chip acts on the elapsed time when the next command or a settle call
  // reaches it, which is when a timed operation completes or is spoiled.
  void wait(double seconds) { t += seconds; }
  // Costs one reset plus `address` increments, e.g. gotoAddress(37) sends 38 commands.
  void gotoAddress(int address) {
    cmd(kResetAddress);
    for (int i = 0; i < address; ++i) cmd(kIncrementAddress);
  }
  // Writes a configuration word (offset 7, 8 or 9) with a one-word cycle and its full time.
  void writeConfig(int offset, std::uint16_t value) {
    load(kLoadConfiguration, 0x3FFF);
    for (int i = 0; i < offset; ++i) cmd(kIncrementAddress);
    load(kLoadDataProgram, value);
    cmd(kBeginInternallyTimed);
    wait(0.006);
    chip.settle(t);
  }

  // Bulk Erase Program Memory, its wait, and back to address 0.
  void bulkErase(double seconds) {
    cmd(kBulkEraseProgram);
    wait(seconds);
    // The reset after the wait is the command through which the chip sees the erase time has
    // passed.
    cmd(kResetAddress);
  }

  // Row Erase of the row holding `address`, its wait, and back to address 0.
  void rowErase(int address, double seconds) {
    gotoAddress(address);
    cmd(kRowEraseProgram);
    wait(seconds);
    cmd(kResetAddress);
  }

  // Advances and returns the shared clock by 20 µs.
  double tick() { return t += 0.00002; }
  double t = 0;
  Chip chip;
};

TEST(ChipAddress, PowerOnClearsAndIncrementWrapsInItsHalf) {
  ChipDriver d("PIC16F1827");
  EXPECT_EQ(d.chip.address(), 0);
  d.load(kLoadConfiguration, 0);
  // Load Configuration jumps the counter to 8000h.
  EXPECT_EQ(d.chip.address(), 0x8000);
  // 7FFFh increments take 8000h to FFFFh; one more wraps to 8000h, not 0, so the configuration
  // half loops on its own.
  for (int i = 0; i < 0x7FFF; ++i) d.cmd(kIncrementAddress);
  EXPECT_EQ(d.chip.address(), 0xFFFF);
  d.cmd(kIncrementAddress);
  EXPECT_EQ(d.chip.address(), 0x8000);
  d.cmd(kResetAddress);
  // The program half wraps the same way, from 7FFFh back to 0.
  for (int i = 0; i < 0x7FFF; ++i) d.cmd(kIncrementAddress);
  EXPECT_EQ(d.chip.address(), 0x7FFF);
  d.cmd(kIncrementAddress);
  EXPECT_EQ(d.chip.address(), 0);
  // While off, the Load Configuration is ignored, and power on starts the counter at 0 again.
  d.chip.powerOff(d.tick());
  d.load(kLoadConfiguration, 0);
  d.chip.powerOn(d.tick());
  EXPECT_EQ(d.chip.address(), 0);
}

TEST(ChipRows, TheAddressAtBeginProgrammingSelectsTheRow) {
  // 8 latches: words loaded at 0002h-0009h and programmed there land in 0008h-000Fh.
  ChipDriver d("PIC16F1827");
  // Latches follow the low three address bits: words for 2-7 fill latches 2-7, then 8 and 9 fill
  // latches 0 and 1.
  d.gotoAddress(2);
  for (int a = 2; a <= 9; ++a) {
    d.load(kLoadDataProgram, static_cast<std::uint16_t>(0x100 + a));
    if (a < 9) d.cmd(kIncrementAddress);
  }
  // The counter stands at 9 here, so all eight latches go to row 8-15, giving 108h, 109h, 102h to
  // 107h.
  d.cmd(kBeginInternallyTimed);
  d.wait(0.003);
  // The command after the wait lets the chip finish the write.
  d.cmd(kIncrementAddress);
  const std::vector<std::uint16_t> expected = {0x108, 0x109, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107};
  // Words 0-7 stay erased because the row is chosen at Begin, not at each load.
  for (int a = 0; a < 8; ++a) EXPECT_EQ(d.chip.flashWord(a), 0x3FFF) << a;
  for (int a = 8; a < 16; ++a) EXPECT_EQ(d.chip.flashWord(a), expected[static_cast<std::size_t>(a - 8)]) << a;
  EXPECT_EQ(d.chip.spoiledOperations(), 0);
}

TEST(ChipRows, ProgrammingOnlyClearsBitsAndLatchesResetAfterAWrite) {
  ChipDriver d("PIC12F1822");
  // Programming only clears bits: 1234h then 00FFh leaves 1234h & 00FFh = 0034h.
  d.load(kLoadDataProgram, 0x1234);
  d.cmd(kBeginInternallyTimed);
  d.wait(0.003);
  d.load(kLoadDataProgram, 0x00FF);
  d.cmd(kBeginInternallyTimed);
  d.wait(0.003);
  EXPECT_EQ(d.read(kReadDataProgram), 0x0034);
  // Latch 1 was loaded before the first write only; the second write must not repeat it.
  d.cmd(kIncrementAddress);
  d.load(kLoadDataProgram, 0x0AAA);
  d.cmd(kBeginInternallyTimed);
  d.wait(0.003);
  d.cmd(kIncrementAddress);
  d.load(kLoadDataProgram, 0x3FFF);  // a write with latch 2 only
  d.cmd(kBeginInternallyTimed);
  d.wait(0.003);
  d.cmd(kResetAddress);
  // Word 0 keeps 0034h: after each write the latches return to 3FFFh, which clears nothing.
  EXPECT_EQ(d.read(kReadDataProgram), 0x0034);
  d.cmd(kIncrementAddress);
  EXPECT_EQ(d.read(kReadDataProgram), 0x0AAA);
  // Bulk erase brings everything back.
  d.bulkErase(0.006);
  EXPECT_EQ(d.read(kReadDataProgram), 0x3FFF);
}

TEST(ChipRows, BeginProgrammingNeedsALoadAndAddressesAliasAboveTheMemory) {
  ChipDriver d("PIC12F1501");  // 1024 words
  // A Begin with nothing loaded writes nothing.
  d.cmd(kBeginInternallyTimed);
  d.wait(0.003);
  // 405h on a 1024-word part lands on word 405h - 400h = 5.
  d.gotoAddress(0x400 + 5);  // aliases word 5
  d.load(kLoadDataProgram, 0x0155);
  d.cmd(kBeginInternallyTimed);
  d.wait(0.003);
  // No command follows the wait before flashWord, so settle applies the finished write.
  d.chip.settle(d.t);
  EXPECT_EQ(d.chip.flashWord(5), 0x0155);
  EXPECT_EQ(d.read(kReadDataProgram), 0x0155);
}

// The name's prefix picks the operation; `completes` is whether the wait outlasts its time.
struct TimingCase {
  const char* name;
  double wait;      // seconds between the operation and the next command
  bool completes;
};

class ChipTiming : public ::testing::TestWithParam<TimingCase> {};

// Starts one timed operation on known contents, waits, then sends a reset; a wait shorter than the
// operation's time counts one spoiled operation and leaves the old contents.
TEST_P(ChipTiming, ACommandBeforeTheTimeIsUpSpoilsTheOperation) {
  const TimingCase& c = GetParam();
  const std::string what = c.name;
  ChipDriver d("PIC16F1847");
  // Start from a chip with data in program memory, a configuration word and EEPROM.
  d.chip.setFlashWord(0, 0x0123);
  d.chip.setEepromByte(0, 0x55);
  // rfind(prefix, 0) == 0 tests that the name begins with the prefix.
  if (what.rfind("row", 0) == 0) {
    d.load(kLoadDataProgram, 0x0001);
    d.cmd(kBeginInternallyTimed);
  } else if (what.rfind("config", 0) == 0) {
    d.load(kLoadConfiguration, 0);
    // Seven increments from 8000h reach 8007h, configuration word 7.
    for (int i = 0; i < 7; ++i) d.cmd(kIncrementAddress);
    d.load(kLoadDataProgram, 0x3FE4);
    d.cmd(kBeginInternallyTimed);
  } else if (what.rfind("eeprom", 0) == 0) {
    d.load(kLoadDataData, 0x12);
    d.cmd(kBeginInternallyTimed);
  } else if (what.rfind("bulk", 0) == 0) {
    d.cmd(kBulkEraseProgram);
  } else {
    // The remaining names begin with "data_erase".
    d.cmd(kBulkEraseData);
  }
  d.wait(c.wait);
  d.cmd(kResetAddress);  // the next command reaches the chip
  EXPECT_EQ(d.chip.spoiledOperations(), c.completes ? 0 : 1);
  std::uint16_t expected = 0;
  std::uint16_t actual = 0;
  if (what.rfind("row", 0) == 0) {
    actual = d.chip.flashWord(0);
    // 0123h & 0001h = 0001h, so a finished row write reads 0001h.
    expected = c.completes ? 0x0001 : 0x0123;
  } else if (what.rfind("config", 0) == 0) {
    actual = d.chip.configWord(7);
    expected = c.completes ? 0x3FE4 : 0x3FFF;
  } else if (what.rfind("eeprom", 0) == 0) {
    actual = d.chip.eepromByte(0);
    expected = c.completes ? 0x12 : 0x55;
  } else if (what.rfind("bulk", 0) == 0) {
    actual = d.chip.flashWord(0);
    // A finished bulk erase returns word 0 to 3FFFh; a spoiled one keeps 0123h.
    expected = c.completes ? 0x3FFF : 0x0123;
  } else {
    actual = d.chip.eepromByte(0);
    expected = c.completes ? 0xFF : 0x55;
  }
  EXPECT_EQ(actual, expected);
}

// Each short wait sits below its operation's time and each "enough" one above it; e.g. a row write
// is spoiled at 1.0 ms and done at 2.6 ms, while a configuration write is still spoiled at 3.0 ms.
// The last argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Timed, ChipTiming,
    ::testing::Values(TimingCase{"row_short", 0.0010, false}, TimingCase{"row_enough", 0.0026, true},
                      TimingCase{"config_at_row_time", 0.0030, false}, TimingCase{"config_enough", 0.0051, true},
                      TimingCase{"eeprom_short", 0.0030, false}, TimingCase{"eeprom_enough", 0.0051, true},
                      TimingCase{"bulk_short", 0.0040, false}, TimingCase{"bulk_enough", 0.0051, true},
                      TimingCase{"data_erase_short", 0.0001, false}, TimingCase{"data_erase_enough", 0.0051, true}),
    [](const ::testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

TEST(ChipPower, NothingHappensWhileOffAndPowerOffCutsAWriteShort) {
  ChipDriver d("PIC16F1827");
  d.load(kLoadDataProgram, 0x0000);
  d.cmd(kBeginInternallyTimed);
  // Powering off one tick after Begin cuts the write: word 0 stays erased and one operation is
  // spoiled.
  d.chip.powerOff(d.tick());
  EXPECT_EQ(d.chip.flashWord(0), 0x3FFF);
  EXPECT_EQ(d.chip.spoiledOperations(), 1);
  // While off, this erase, load and write change nothing.
  d.cmd(kBulkEraseProgram);
  d.load(kLoadDataProgram, 0x0000);
  d.cmd(kBeginInternallyTimed);
  d.wait(0.01);
  EXPECT_EQ(d.read(kReadDataProgram), 0);  // nothing drives the line
  d.chip.powerOn(d.tick());
  // After power on word 0 is still erased, confirming the commands sent while off had no effect.
  EXPECT_EQ(d.read(kReadDataProgram), 0x3FFF);
}

TEST(ChipConfig, UnimplementedBitsDeviceIdAndOneWordWrites) {
  ChipDriver d("PIC16F1827");
  // Writing 0 to word 8 reads back 08FCh: bits 11, 7-4 and 3-2 are unimplemented and read 1.
  d.writeConfig(8, 0x0000);
  EXPECT_EQ(d.chip.configWord(8), 0x08FC);  // bits 11, 7-4, 3-2 read 1
  d.writeConfig(7, 0x3FE4);
  EXPECT_EQ(d.chip.configWord(7), 0x3FE4);
  EXPECT_EQ(d.chip.configWord(0), 0x3FFF);  // only the addressed word was written
  d.load(kLoadConfiguration, 0);
  for (int i = 0; i < 6; ++i) d.cmd(kIncrementAddress);
  // Offset 6 holds the device ID; the mask drops its low five bits before comparing.
  EXPECT_EQ(d.read(kReadDataProgram) & 0x3FE0, 0x27A0);
  // The device ID cannot be written.
  d.load(kLoadDataProgram, 0x0000);
  d.cmd(kBeginInternallyTimed);
  d.wait(0.006);
  // The ID reads the same after the write attempt.
  EXPECT_EQ(d.read(kReadDataProgram) & 0x3FE0, 0x27A0);

  ChipDriver other("PIC16F1933");
  // On this part all of 1234h reads back, so which bits are unimplemented differs by part.
  other.writeConfig(8, 0x1234);
  EXPECT_EQ(other.chip.configWord(8), 0x1234);
}

TEST(ChipConfig, Config3IsWrittenAndErasedOnlyOnThreeWordParts) {
  ChipDriver three("PIC16F1619");
  three.chip.setFlashWord(0, 0x0000);
  // Offset 9 reaches 8009h, CONFIG3 on a three-word part.
  three.writeConfig(9, 0x1F5A);
  EXPECT_EQ(three.chip.configWord(9), 0x1F5A);
  EXPECT_EQ(three.chip.configWord(10), 0x2A5A);  // calibration starts at 800Ah
  // Bulk erase from 8000h clears CONFIG3 and program memory but leaves the calibration at 800Ah.
  three.load(kLoadConfiguration, 0);
  three.bulkErase(0.011);
  EXPECT_EQ(three.chip.configWord(9), 0x3FFF);
  EXPECT_EQ(three.chip.configWord(10), 0x2A5A);
  EXPECT_EQ(three.chip.flashWord(0), 0x3FFF);

  // On a two-word part 8009h is a calibration word: neither written nor erased.
  ChipDriver two("PIC16F1788");
  // On a two-word part the write to 8009h changes nothing.
  two.writeConfig(9, 0x0000);
  EXPECT_EQ(two.chip.configWord(9), 0x2A5A);
  two.load(kLoadConfiguration, 0);
  // Nor does bulk erase clear 8009h or 800Ah there.
  two.bulkErase(0.006);
  EXPECT_EQ(two.chip.configWord(9), 0x2A5A);
  EXPECT_EQ(two.chip.configWord(10), 0x15A5);
}

TEST(ChipTimes, PartsWithoutStatedTimesNeedThePicKit2Waits) {
  struct Case {
    const char* part;
    const char* operation;  // "row", "config" or "bulk"
    double wait;
    bool completes;
  };
  // These parts need longer waits: a row write is spoiled at 5 ms and done at 11 ms, a
  // configuration write spoiled at 5.1 ms and done at 5.4 ms, a bulk erase spoiled at 8 ms and
  // done at 11 ms.
  const Case cases[] = {
      {"PIC16F1574", "row", 0.0050, false},     {"PIC16F1574", "row", 0.0110, true},
      {"PIC16LF1619", "config", 0.0051, false}, {"PIC16LF1619", "config", 0.0054, true},
      {"PIC16LF1566", "bulk", 0.0080, false},   {"PIC16LF1566", "bulk", 0.0110, true},
      // Families whose times are stated keep Table 8-1's.
      {"PIC16F1512", "row", 0.0026, true},      {"PIC16LF1904", "bulk", 0.0051, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.part) + " " + c.operation + " " + std::to_string(c.wait));
    ChipDriver d(c.part);
    const std::string operation = c.operation;
    d.chip.setFlashWord(0, 0x0123);
    if (operation == "row") {
      d.load(kLoadDataProgram, 0x0001);
      d.cmd(kBeginInternallyTimed);
    } else if (operation == "config") {
      d.load(kLoadConfiguration, 0);
      for (int i = 0; i < 7; ++i) d.cmd(kIncrementAddress);
      d.load(kLoadDataProgram, 0x3FE4);
      d.cmd(kBeginInternallyTimed);
    } else {
      d.cmd(kBulkEraseProgram);
    }
    d.wait(c.wait);
    d.cmd(kResetAddress);
    EXPECT_EQ(d.chip.spoiledOperations(), c.completes ? 0 : 1);
    // Configuration cases check word 7; row and bulk cases check word 0, which starts at 0123h.
    const std::uint16_t after = operation == "config" ? d.chip.configWord(7) : d.chip.flashWord(0);
    // 0123h & 0001h is 0001h, so a finished row write reads 0001h; a finished bulk erase reads
    // 3FFFh.
    const std::uint16_t written = operation == "row" ? 0x0001 : operation == "config" ? 0x3FE4 : 0x3FFF;
    const std::uint16_t before = operation == "config" ? 0x3FFF : 0x0123;
    EXPECT_EQ(after, c.completes ? written : before);
  }
}

TEST(ChipProtection, CodeProtectionReadsZeroAndOnlyBulkEraseClearsIt) {
  ChipDriver d("PIC16F1827");
  d.chip.setFlashWord(3, 0x0ABC);
  d.chip.setFlashWord(40, 0x0DEF);
  // 3F7Fh clears bit 7, the CP bit, turning code protection on.
  d.writeConfig(7, 0x3F7F);  // CP = 0
  d.cmd(kResetAddress);
  for (int i = 0; i < 3; ++i) d.cmd(kIncrementAddress);
  // The protected word reads 0 although it holds 0ABCh.
  EXPECT_EQ(d.read(kReadDataProgram), 0);
  // This write and the row erase of word 40 are ignored while protected.
  d.load(kLoadDataProgram, 0x0000);
  d.cmd(kBeginInternallyTimed);
  d.wait(0.003);
  d.rowErase(40, 0.003);
  EXPECT_EQ(d.chip.flashWord(3), 0x0ABC);
  EXPECT_EQ(d.chip.flashWord(40), 0x0DEF);
  d.load(kLoadConfiguration, 0);
  for (int i = 0; i < 7; ++i) d.cmd(kIncrementAddress);
  EXPECT_EQ(d.read(kReadDataProgram), 0x3F7F);  // configuration stays readable
  // Bulk erase from address 0 clears protection and memory alike, so word 3 then reads 3FFFh.
  d.bulkErase(0.006);
  for (int i = 0; i < 3; ++i) d.cmd(kIncrementAddress);
  EXPECT_EQ(d.read(kReadDataProgram), 0x3FFF);
}

TEST(ChipProtection, DataProtectionAndTheTwoBulkErases) {
  ChipDriver d("PIC16F1847");
  d.chip.setEepromByte(1, 0x42);
  d.chip.setConfigWord(0, 0x0001);  // a user ID
  // 3EFFh clears bit 8, the CPD bit.
  d.writeConfig(7, 0x3EFF);         // CPD = 0
  d.cmd(kResetAddress);
  d.cmd(kIncrementAddress);
  // Protected EEPROM reads 0.
  EXPECT_EQ(d.read(kReadDataData), 0);
  d.cmd(kBulkEraseData);
  d.wait(0.006);
  EXPECT_EQ(d.chip.eepromByte(1), 0x42);  // does nothing while CPD = 0
  d.cmd(kResetAddress);
  d.bulkErase(0.006);  // from program memory: erases EEPROM because CPD = 0
  EXPECT_EQ(d.chip.eepromByte(1), 0xFF);
  // Configuration word 7 returns to 3FFFh, so CPD is cleared along with the data.
  EXPECT_EQ(d.chip.configWord(7), 0x3FFF);
  EXPECT_EQ(d.chip.configWord(0), 0x0001);  // user IDs survive an erase from address 0
  d.load(kLoadConfiguration, 0);
  // From 8000h the bulk erase also clears the user IDs.
  d.bulkErase(0.006);
  EXPECT_EQ(d.chip.configWord(0), 0x3FFF);
  // Above 8008h the bulk erase is refused.
  d.chip.setFlashWord(0, 0);
  d.load(kLoadConfiguration, 0);
  // Nine increments from 8000h reach 8009h.
  for (int i = 0; i < 9; ++i) d.cmd(kIncrementAddress);
  d.bulkErase(0.006);
  EXPECT_EQ(d.chip.flashWord(0), 0);
}

TEST(ChipEeprom, BytesAtTheAddressCounterAndNoWrapBeyondTheEeprom) {
  ChipDriver d("PIC16F1827");
  d.gotoAddress(3);
  d.load(kLoadDataData, 0x1AB);  // only the low eight bits are data
  d.cmd(kBeginInternallyTimed);
  d.wait(0.006);
  d.cmd(kResetAddress);
  EXPECT_EQ(d.chip.eepromByte(3), 0xAB);
  // 103h is past the 256-byte EEPROM: reads give 0 and the write below does not wrap onto byte 3.
  d.gotoAddress(0x100 + 3);
  EXPECT_EQ(d.read(kReadDataData), 0);
  d.load(kLoadDataData, 0x00);
  d.cmd(kBeginInternallyTimed);
  d.wait(0.006);
  d.cmd(kResetAddress);
  EXPECT_EQ(d.chip.eepromByte(3), 0xAB);
}

TEST(ChipEeprom, PartsWithoutEepromIgnoreTheDataCommands) {
  // This part has no EEPROM, so data loads, writes and erases must leave everything as it was.
  ChipDriver d("PIC16F1509");
  d.chip.setFlashWord(0, 0x0077);
  d.load(kLoadDataData, 0x12);
  d.cmd(kBeginInternallyTimed);  // no load reached the chip: ignored
  d.wait(0.006);
  d.cmd(kBulkEraseData);
  d.wait(0.006);
  d.cmd(kResetAddress);
  // Data reads give 0 and program word 0 keeps 0077h.
  EXPECT_EQ(d.read(kReadDataData), 0);
  EXPECT_EQ(d.chip.flashWord(0), 0x0077);
}

TEST(ChipRows, RowEraseClearsItsRowOnly) {
  ChipDriver d("PIC16F1827");  // 8 latches but 32-word erase rows
  // Zeroes the first 64 words so erased words stand out.
  for (int a = 0; a < 64; ++a) d.chip.setFlashWord(a, 0);
  // Word 37 lies in the 32-word row 32-63, so words 0-31 keep their 0.
  d.rowErase(37, 0.003);
  EXPECT_EQ(d.chip.flashWord(31), 0);
  EXPECT_EQ(d.chip.flashWord(32), 0x3FFF);
  EXPECT_EQ(d.chip.flashWord(63), 0x3FFF);
}

TEST(ChipRows, ExternallyTimedNeedsItsPulseAndTheDischargeTime) {
  ChipDriver d("PIC16F1827");
  // The first pulse, 0.5 ms, is too short to program.
  d.load(kLoadDataProgram, 0x0011);
  d.cmd(kBeginExternallyTimed);
  d.wait(0.0005);
  d.cmd(kEndExternallyTimed);
  d.wait(0.001);
  d.cmd(kResetAddress);
  EXPECT_EQ(d.chip.flashWord(0), 0x3FFF);
  d.load(kLoadDataProgram, 0x0011);
  d.cmd(kBeginExternallyTimed);
  // A 1.5 ms pulse is long enough, but the reset arrives one tick after End, before the discharge
  // time.
  d.wait(0.0015);
  d.cmd(kEndExternallyTimed);
  d.cmd(kResetAddress);  // before TDIS
  EXPECT_EQ(d.chip.flashWord(0), 0x3FFF);
  d.load(kLoadDataProgram, 0x0011);
  d.cmd(kBeginExternallyTimed);
  d.wait(0.0015);
  d.cmd(kEndExternallyTimed);
  // With 0.4 ms after End this write lands; the first two count as spoiled.
  d.wait(0.0004);
  d.cmd(kResetAddress);
  EXPECT_EQ(d.chip.flashWord(0), 0x0011);
  EXPECT_EQ(d.chip.spoiledOperations(), 2);
}

}  // namespace
}  // namespace halvren::sim
