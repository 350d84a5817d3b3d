// The shipped device database against the simulator's own part table: two independent
// transcriptions of the same published part data that must agree for every model.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "chip.h"
#include "devices/active_model.h"
#include "devices/device_table.h"
#include "part_table.h"
#include "support/test_paths.h"

namespace halvren::sim {
namespace {

DeviceTable ShippedTable() {
  std::ifstream file(test::sourcePath("data/halvrendevices.txt"), std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return ParseDeviceText(text.str());
}

// "PIC16(L)F1827" names both PIC16F1827 and PIC16LF1827.
std::vector<std::string> PartsOfModel(const std::string& name) {
  const std::size_t mark = name.find("(L)");
  if (mark == std::string::npos) return {name};
  const std::string head = name.substr(0, mark);
  const std::string tail = name.substr(mark + 3);
  return {head + tail, head + "L" + tail};
}

bool HasEepromPass(const InstructionList& list) {
  for (const std::string& item : list.items) {
    if (item == "seteepromloop") return true;
  }
  return false;
}

TEST(DeviceDatabase, EveryModelMatchesTheChipItNames) {
  const DeviceTable table = ShippedTable();
  ASSERT_GT(table.count(), 0);
  std::set<std::string> covered;
  const ChipTimings timings;
  const double longestWrite = std::max({timings.programRow, timings.programConfig, timings.programEeprom});
  for (int number = 1; number <= table.count(); ++number) {
    ActiveModel active;
    active.index = number;
    MemoryBuffer buffer;
    ActivateModel(table, active, buffer);
    SCOPED_TRACE(active.name);
    for (const std::string& partName : PartsOfModel(active.name)) {
      const PartInfo* part = FindPart(partName);
      ASSERT_NE(part, nullptr) << partName;
      covered.insert(part->name);
      EXPECT_EQ(buffer.flashSize, part->flashWords);
      EXPECT_EQ(buffer.eepromSize, part->eepromBytes);
      EXPECT_EQ(active.pageSize, part->latches);
      const Chip erased(*part);
      EXPECT_EQ(buffer.configErased[1], erased.configWord(7));
      EXPECT_EQ(buffer.configErased[2], erased.configWord(8));
    }
    // One programming wait follows every write, so it must cover the longest one.
    EXPECT_GE(active.programmingTime, static_cast<int>(std::ceil(longestWrite * 1000.0)));
    EXPECT_NE(active.voltageSequence, kVoltageUnset);
    // Parts with EEPROM need an EEPROM pass in each of these; parts without must not
    // send data-memory commands at all.
    for (const InstructionList* list : {&active.programInstructions, &active.readInstructions,
                                        &active.blankCheckInstructions, &active.verifyInstructions}) {
      EXPECT_EQ(HasEepromPass(*list), buffer.eepromSize > 0);
    }
  }
  for (const PartInfo& part : AllParts()) EXPECT_TRUE(covered.count(part.name)) << part.name << " has no model";
}

}  // namespace
}  // namespace halvren::sim
