// The shipped device database against the simulator's own part table: two independent
// transcriptions of the same published part data that must agree for every model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "chip.h"
#include "devices/active_model.h"
#include "devices/device_ids.h"
#include "devices/device_table.h"
#include "part_table.h"
#include "support/test_paths.h"
#include "support/test_files.h"

namespace halvren::sim {
namespace {

DeviceTable ShippedTable() { return ParseDeviceText(test::FileText(test::sourcePath("data/halvrendevices.txt"))); }

// The reading of 8006h every algorithm starts with: Load Configuration, six Increment
// Address, Read Data From Program Memory, the check.
const std::vector<std::string> kIdCheck = {"begin", "s00-3fff", "s06", "s06", "s06", "s06",
                                           "s06", "s06", "temp=s04", "checkdeviceid"};

bool StartsWithIdCheck(const InstructionList& list) {
  return list.items.size() > kIdCheck.size() && std::equal(kIdCheck.begin(), kIdCheck.end(), list.items.begin() + 1);
}

// The device IDs of the chip fact sheet's part tables, by part number ("1827"): the last
// "hhhh / hhhh" cell of each row is its DevID F / LF column.
std::map<std::string, std::pair<int, int>> FactSheetIds() {
  std::map<std::string, std::pair<int, int>> ids;
  const std::regex row(R"(^\| PIC1[26]L?F(\d{4,5}) )");
  const std::regex pair(R"(\|\s*\**([0-9A-F]{4})\**\s*/\s*\**([0-9A-F]{4})\**[^|]*)");
  std::istringstream lines(test::FileText(test::sourcePath("../shared/pic16f1-facts.md")));
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch part;
    if (!std::regex_search(line, part, row)) continue;
    std::pair<int, int> last{-1, -1};
    for (std::sregex_iterator it(line.begin(), line.end(), pair), end; it != end; ++it)
      last = {std::stoi((*it)[1].str(), nullptr, 16), std::stoi((*it)[2].str(), nullptr, 16)};
    if (last.first >= 0) ids[part[1].str()] = last;
  }
  return ids;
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

TEST(DeviceDatabase, DeviceIdsAgreeWithTheFactSheetAndTheSimulatorsParts) {
  const DeviceTable table = ShippedTable();
  const auto facts = FactSheetIds();
  ASSERT_GE(facts.size(), 39u) << "the fact sheet's part tables were not found";
  for (int number = 1; number <= table.count(); ++number) {
    ActiveModel active;
    active.index = number;
    MemoryBuffer buffer;
    ActivateModel(table, active, buffer);
    SCOPED_TRACE(active.name);
    const DeviceIds& ids = active.deviceIds;
    ASSERT_EQ(ids.status, DeviceIds::Status::Valid);
    const std::string partNumber = active.name.substr(active.name.find('F') + 1);
    ASSERT_TRUE(facts.count(partNumber));
    EXPECT_EQ(ids.f, facts.at(partNumber).first);
    EXPECT_EQ(ids.lf, facts.at(partNumber).second);
    // The 30xxh parts keep their revision at 8005h and their whole word at 8006h is the ID.
    EXPECT_EQ(ids.mask, (ids.f >> 8) == 0x30 ? kDeviceIdWordMask : kDeviceIdRevisionMask);
    const std::vector<std::string> parts = PartsOfModel(active.name);
    ASSERT_EQ(parts.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
      const PartInfo* part = FindPart(parts[k]);
      ASSERT_NE(part, nullptr);
      const IdMatch expected = k == 0 ? IdMatch::F : IdMatch::LF;
      EXPECT_EQ(MatchDeviceId(ids, part->deviceId), expected) << parts[k];
      EXPECT_EQ(part->revisionWord != 0, ids.mask == kDeviceIdWordMask) << parts[k];
      // No two models share an ID: the chip names exactly this model.
      const ChipIdentity found = IdentifyChip(table, part->deviceId);
      EXPECT_EQ(found.model, number) << parts[k];
      EXPECT_EQ(found.match, expected) << parts[k];
    }
    for (const InstructionList* list : {&active.eraseInstructions, &active.programInstructions,
                                        &active.readInstructions, &active.blankCheckInstructions,
                                        &active.verifyInstructions}) {
      EXPECT_TRUE(StartsWithIdCheck(*list));
    }
  }
  EXPECT_TRUE(StartsWithIdCheck(SplitInstructions(table.detectScript))) << table.detectScript;
}

}  // namespace
}  // namespace halvren::sim
