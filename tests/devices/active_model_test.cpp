// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/active_model.h"
#include "support/test_files.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace halvren {
namespace {

// SplitInstructions keeps an empty first item, checked below, so the instructions proper start at
// index 1; this copy leaves that item out.
std::vector<std::string> itemsOf(const InstructionList& list) {
  return std::vector<std::string>(list.items.begin() + 1, list.items.end());
}

// Letters are lower-cased, while 8-bit bytes, spaces and empty items between commas are kept. One
// trailing comma adds no item. An empty script and a lone comma each give one empty item, and two
// commas give two.
TEST(SplitInstructions, SplitsAtEveryComma) {
  using Items = std::vector<std::string>;
  struct Case {
    const char* script;
    Items expected;
  };
  const Case cases[] = {
      {"begin,end", {"begin", "end"}},
      {"begin,end,", {"begin", "end"}},
      {"Begin,END", {"begin", "end"}},
      {"begin, end", {"begin", " end"}},
      {"begin,,end", {"begin", "", "end"}},
      {"", {""}},
      {",", {""}},
      {",,", {"", ""}},
      {"flash=s02,w10 ,wprog", {"flash=s02", "w10 ", "wprog"}},
      {"\xC4nd,x", {"\xC4nd", "x"}},  // 8-bit characters pass unchanged
  };
  for (const Case& c : cases) {
    const InstructionList list = SplitInstructions(c.script);
    // count() is the number of items after the empty first one.
    EXPECT_EQ(list.count(), static_cast<std::int32_t>(c.expected.size())) << '"' << c.script << '"';
    EXPECT_EQ(list.items.at(0), "") << '"' << c.script << '"';
    EXPECT_EQ(itemsOf(list), c.expected) << '"' << c.script << '"';
  }
}

// A 4096-word, 256-byte model with the given erased configuration text and voltage sequence. Its
// scripts show case folding, a trailing comma, an empty script and a kept leading space.
DeviceModel modelWith(const std::string& name, const std::string& configErased, const std::string& voltage) {
  DeviceModel m = test::SmallModel(name, "4096", "256");
  m.configErasedText = configErased;
  m.voltageSeqText = voltage;
  m.pageSizeText = "32";
  m.eraseScript = "begin,bulkerase,end";
  m.programScript = "Begin,Program,End,";
  m.readScript = "begin";
  m.blankCheckScript = "";
  m.verifyScript = "begin, end";
  return m;
}

// What the user is told about a model whose figure `why` (one line) makes it unusable.
std::string UnusableModel(const std::string& name, const std::string& why) {
  return "The model '" + name + "' of halvrendevices.txt cannot be used as it is written.\r\n" + why +
         "\r\nCorrect its entry in the device file and start the program again.";
}

// `m` alone in a device table, made the active model; the buffer takes its sizes.
struct Activated {
  bool ok = false;
  ActiveModel active;
  MemoryBuffer buffer;
};

// Leaves active.index at its default; every caller asserts ok, so that default picks the lone
// model.
Activated ActivateAlone(const DeviceModel& m) {
  DeviceTable table;
  table.models.push_back(m);
  Activated activated;
  activated.ok = ActivateModel(table, activated.active, activated.buffer);
  return activated;
}

// active.index counts from 1. Activation takes the sizes, reads the two erased configuration words
// as hex, maps vppvdd to kVppBeforeVdd and splits each script. The buffer's contents stay as they
// were, so refilling them is left to resetBuffer.
TEST(ActivateModel, DerivesTheActiveModelAndTheBufferSizes) {
  DeviceTable table;
  table.models.push_back(modelWith("PIC16F1827", "3fff 3eff", "vppvdd"));
  ActiveModel active;
  MemoryBuffer buffer;
  buffer.flash = {1, 2, 3};
  active.index = 1;
  ASSERT_TRUE(ActivateModel(table, active, buffer));
  EXPECT_EQ(active.name, "PIC16F1827");
  EXPECT_EQ(buffer.flashSize, 4096);
  EXPECT_EQ(buffer.eepromSize, 256);
  EXPECT_EQ(buffer.configErased[1], 0x3FFF);  // lower-case digits accepted
  EXPECT_EQ(buffer.configErased[2], 0x3EFF);
  EXPECT_EQ(active.voltageSequence, kVppBeforeVdd);
  EXPECT_EQ(active.programmingTime, 5);
  EXPECT_EQ(active.pageSize, 32);
  EXPECT_EQ(itemsOf(active.eraseInstructions), (std::vector<std::string>{"begin", "bulkerase", "end"}));
  EXPECT_EQ(itemsOf(active.programInstructions), (std::vector<std::string>{"begin", "program", "end"}));
  EXPECT_EQ(itemsOf(active.readInstructions), (std::vector<std::string>{"begin"}));
  EXPECT_EQ(itemsOf(active.blankCheckInstructions), (std::vector<std::string>{""}));
  EXPECT_EQ(itemsOf(active.verifyInstructions), (std::vector<std::string>{"begin", " end"}));
  EXPECT_EQ(buffer.flash, (std::vector<std::int32_t>{1, 2, 3}));  // contents untouched
}

// The results fit fixed positions: four hex digits at the start and four more from the sixth
// character, whatever the separator and whatever follows. A word that is short or not hex reads as
// -1. A leading space shifts both words out of place, so both fail.
TEST(ActivateModel, ConfigurationTextCases) {
  struct Case {
    const char* text;
    std::int32_t word1, word2;
  };
  const Case cases[] = {
      {"3FFF 3FFF", 0x3FFF, 0x3FFF}, {"3fff-1eff", 0x3FFF, 0x1EFF}, {"3FFF", 0x3FFF, -1},
      {"3FFF 3FFF trailing", 0x3FFF, 0x3FFF}, {"3FFF 3FF", 0x3FFF, -1}, {"", -1, -1},
      {"3FFG 3FFF", -1, 0x3FFF}, {" 3FFF 3FFF", -1, -1},
  };
  for (const Case& c : cases) {
    DeviceTable table;
    table.models.push_back(modelWith("M", c.text, "vddvpp"));
    ActiveModel active;
    MemoryBuffer buffer;
    ASSERT_TRUE(ActivateModel(table, active, buffer));
    EXPECT_EQ(buffer.configErased[1], c.word1) << '"' << c.text << '"';
    EXPECT_EQ(buffer.configErased[2], c.word2) << '"' << c.text << '"';
  }
}

// The sequence name is matched without regard to case. B's empty text and C's trailing space match
// nothing, so A's kVppBeforeVdd stays until D sets kVddBeforeVpp. A fresh ActiveModel starts at
// kVoltageUnset.
TEST(ActivateModel, UnknownVoltageSequenceKeepsThePreviousOne) {
  DeviceTable table;
  table.models.push_back(modelWith("A", "3FFF 3FFF", "VPPVDD"));
  table.models.push_back(modelWith("B", "3FFF 3FFF", ""));
  table.models.push_back(modelWith("C", "3FFF 3FFF", "vddvpp "));
  table.models.push_back(modelWith("D", "3FFF 3FFF", "VddVpp"));
  ActiveModel active;
  MemoryBuffer buffer;
  EXPECT_EQ(active.voltageSequence, kVoltageUnset);
  const std::int32_t expected[] = {kVppBeforeVdd, kVppBeforeVdd, kVppBeforeVdd, kVddBeforeVpp};
  for (int number = 1; number <= 4; ++number) {
    active.index = number;
    ASSERT_TRUE(ActivateModel(table, active, buffer));
    EXPECT_EQ(active.voltageSequence, expected[number - 1]) << table.model(number).name;
  }
}

// Number fields read their leading digits: lots and the empty page size give 0, and 2.5 ms gives
// 2. The earlier programming time of 99 is replaced.
TEST(ActivateModel, NumbersThatAreNotNumbersReadAsZero) {
  DeviceTable table;
  DeviceModel m = modelWith("Odd", "3FFF 3FFF", "vddvpp");
  m.flashText = "lots";
  m.eepromText = "0";
  m.progTimeText = "2.5 ms";
  m.pageSizeText = "";
  table.models.push_back(m);
  ActiveModel active;
  active.programmingTime = 99;  // a changed programming time does not survive activation
  MemoryBuffer buffer;
  ASSERT_TRUE(ActivateModel(table, active, buffer));
  EXPECT_EQ(buffer.flashSize, 0);
  EXPECT_EQ(buffer.eepromSize, 0);
  EXPECT_EQ(active.programmingTime, 2);
  EXPECT_EQ(active.pageSize, 0);
}

// Times from 1 to 30 ms are taken as written; anything else, overflowing and negative text
// included, leaves 0. A non-empty ModelSizeProblem goes exactly with those zero cases.
TEST(ActivateModel, ProgrammingTimeOutsideOneToThirtyMsIsRefused) {
  struct Case {
    const char* progtime;
    std::int32_t taken;
  };
  const Case cases[] = {{"1", 1}, {"30", 30}, {"0", 0}, {"31", 0}, {"20000", 0}, {"2147483647", 0}, {"-5", 0}, {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progtime);
    DeviceModel m = modelWith("Slow", "3FFF 3FFF", "vddvpp");
    m.progTimeText = c.progtime;
    const Activated activated = ActivateAlone(m);
    ASSERT_TRUE(activated.ok);
    EXPECT_EQ(activated.active.programmingTime, c.taken);
    const std::string problem = ModelSizeProblem(m);
    EXPECT_EQ(problem.empty(), c.taken != 0) << problem;
  }
  DeviceModel slow = modelWith("Slow", "3FFF 3FFF", "vddvpp");
  slow.progTimeText = "20000";
  EXPECT_EQ(ModelSizeProblem(slow),
            UnusableModel("Slow",
                          "Its programming time 20000 ms lies outside 1 to 30 ms: its algorithms cannot wait for it."));
}

// With one model, only number 1 exists. 0, 2 and -1 make ActivateModel return false, leaving the
// name and the buffer size as they were.
TEST(ActivateModel, NumberOutsideTheTableChangesNothing) {
  DeviceTable table;
  table.models.push_back(modelWith("Only", "3FFF 3FFF", "vddvpp"));
  for (const int number : {0, 2, -1}) {
    ActiveModel active;
    active.index = number;
    active.name = "before";
    MemoryBuffer buffer;
    buffer.flashSize = 7;
    EXPECT_FALSE(ActivateModel(table, active, buffer)) << number;
    EXPECT_EQ(active.name, "before");
    EXPECT_EQ(buffer.flashSize, 7);
  }
}

// A hand-edited size the HEX layout cannot address must not size the buffer (a FLASH
// size of two thousand million words once ended the program with bad_alloc); the user
// is told which model and which size.
TEST(ActivateModel, SizesBeyondTheHexLayoutAreNotUsedAndExplained) {
  // The bounds are 1 to 32768 words and up to 4096 bytes. 32769, 4097, 2000000000 and the
  // overflowing nines read as 0. A FLASH size of 0 or empty is a problem, while an empty EEPROM is
  // not. Negative sizes stay as read but are still reported. resetBuffer keeps both vectors within
  // kMaxFlashWords and kMaxEepromBytes in every case.
  struct Case {
    const char* flash;
    const char* eeprom;
    std::int32_t flashSize, eepromSize;
    bool flashProblem, eepromProblem;
  };
  const Case cases[] = {
      {"32768", "4096", 32768, 4096, false, false},
      {"1", "0", 1, 0, false, false},
      {"32769", "4097", 0, 0, true, true},
      {"2000000000", "256", 0, 256, true, false},
      {"99999999999999999999", "1e9", 0, 0, true, true},
      {"4096", "-1", 4096, -1, false, true},
      {"0", "256", 0, 256, true, false},
      {"", "", 0, 0, true, false},
      {"-40000", "256", -40000, 256, true, false},
      {"-2147483648", "256", -2147483647 - 1, 256, true, false},
  };
  for (const Case& c : cases) {
    DeviceModel m = modelWith("PIC16F1827", "3FFF 3FFF", "vppvdd");
    m.flashText = c.flash;
    m.eepromText = c.eeprom;
    Activated activated = ActivateAlone(m);
    ASSERT_TRUE(activated.ok);
    MemoryBuffer& buffer = activated.buffer;
    EXPECT_EQ(buffer.flashSize, c.flashSize) << c.flash;
    EXPECT_EQ(buffer.eepromSize, c.eepromSize) << c.eeprom;
    resetBuffer(buffer);
    EXPECT_LE(buffer.flash.size(), static_cast<std::size_t>(kMaxFlashWords)) << c.flash;
    EXPECT_LE(buffer.eeprom.size(), static_cast<std::size_t>(kMaxEepromBytes)) << c.eeprom;

    const std::string problem = ModelSizeProblem(m);
    EXPECT_EQ(problem.empty(), !c.flashProblem && !c.eepromProblem) << c.flash << " / " << c.eeprom;
    EXPECT_EQ(problem.find("FLASH size") != std::string::npos, c.flashProblem) << problem;
    EXPECT_EQ(problem.find("EEPROM size") != std::string::npos, c.eepromProblem) << problem;
    if (!problem.empty()) {
      EXPECT_NE(problem.find("'PIC16F1827'"), std::string::npos) << problem;
      EXPECT_NE(problem.find("halvrendevices.txt"), std::string::npos) << problem;
    }
  }
  // The whole message: UnusableModel's frame around one line giving the size as written and the
  // allowed range.
  DeviceModel huge = modelWith("Huge", "3FFF 3FFF", "vppvdd");
  huge.flashText = "2000000000";
  EXPECT_EQ(ModelSizeProblem(huge),
            UnusableModel("Huge",
                          "Its FLASH size 2000000000 lies outside 1 to 32768 words: its FLASH memory cannot be used."));
}

}  // namespace
}  // namespace halvren
