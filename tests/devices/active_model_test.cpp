#include "devices/active_model.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace halvren {
namespace {

std::vector<std::string> itemsOf(const InstructionList& list) {
  return std::vector<std::string>(list.items.begin() + 1, list.items.end());
}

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
    EXPECT_EQ(list.count(), static_cast<std::int32_t>(c.expected.size())) << '"' << c.script << '"';
    EXPECT_EQ(list.items.at(0), "") << '"' << c.script << '"';
    EXPECT_EQ(itemsOf(list), c.expected) << '"' << c.script << '"';
  }
}

DeviceModel modelWith(const std::string& name, const std::string& configErased, const std::string& voltage) {
  DeviceModel m;
  m.name = name;
  m.flashText = "4096";
  m.eepromText = "256";
  m.configErasedText = configErased;
  m.voltageSeqText = voltage;
  m.progTimeText = "5";
  m.pageSizeText = "32";
  m.eraseScript = "begin,bulkerase,end";
  m.programScript = "Begin,Program,End,";
  m.readScript = "begin";
  m.blankCheckScript = "";
  m.verifyScript = "begin, end";
  return m;
}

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

}  // namespace
}  // namespace halvren
