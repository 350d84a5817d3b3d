// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped device database against the simulator's own part table: two independent
// transcriptions of the same published part data that must agree for every model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "chip.h"
#include "classic_family.h"
#include "devices/active_model.h"
#include "devices/device_ids.h"
#include "devices/device_table.h"
#include "devices/memory_map_keys.h"
#include "devices/model_lookup.h"
#include "part_table.h"
#include "support/classic_facts.h"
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

// One row of the chip fact sheet's part tables (sections 3a-3c and 3e), by part number.
struct FactRow {
  int f = kNoPart;  // DevID of the F part, kNoPart for "—" (LF-only families)
  int lf = 0;
  int flash = 0;
  int eeprom = 0;
  int latches = 0;
  int eraseRow = 0;
  int configWords = 0;
  bool latchesDisputed = false;  // "†": a source writes more words at a time than the latch count
  std::vector<std::string> parts;  // "PIC16F1827", "PIC16LF1827"; the LF part alone where there is no F
};

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (line[i] != '|') {
      if (line[i] != '*') cell += line[i];
      continue;
    }
    const std::size_t first = cell.find_first_not_of(' ');
    cells.push_back(first == std::string::npos ? std::string() : cell.substr(first, cell.find_last_not_of(' ') - first + 1));
    cell.clear();
  }
  return cells;
}

int Column(const std::vector<std::string>& header, const std::string& prefix) {
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (header[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
  }
  return -1;
}

// Reads each table by its header row, so that the tables' different column orders are
// found; section 3d (four configuration words, another scheme) is left out.
std::map<std::string, FactRow> FactSheetRows() {
  std::map<std::string, FactRow> rows;
  const std::regex partNumber(R"(F(\d{4,5})\b)");
  const std::regex ids(R"((—|[0-9A-F]{4})\s*/\s*([0-9A-F]{4}))");
  const std::regex count(R"((\d+))");
  const std::regex latchPair(R"((\d+)\s*/\s*(\d+))");
  std::istringstream lines(test::FileText(HALVREN_FACTS_SHEET));
  std::string line;
  std::vector<std::string> header;
  bool skipped = false;
  while (std::getline(lines, line)) {
    if (line.rfind("###", 0) == 0) skipped = line.rfind("### 3d", 0) == 0;
    if (line.rfind("| Part", 0) == 0) {
      header = Cells(line);
      continue;
    }
    if (line.empty() || line[0] != '|') header.clear();
    if (header.empty() || skipped) continue;
    const std::vector<std::string> cells = Cells(line);
    const int flash = Column(header, "Flash"), eeprom = Column(header, "EE"), latches = Column(header, "Latches");
    const int config = Column(header, "CW");
    const int devid = Column(header, "DevID");
    std::smatch part, id, latch, words;
    if (cells.size() != header.size() || std::min({flash, eeprom, latches, config, devid}) < 0 ||
        !std::regex_search(cells[0], part, partNumber) || !std::regex_search(cells[devid], id, ids) ||
        !std::regex_search(cells[latches], latch, latchPair) || !std::regex_search(cells[config], words, count))
      continue;
    FactRow row;
    row.f = id[1].str() == "—" ? kNoPart : std::stoi(id[1].str(), nullptr, 16);
    row.lf = std::stoi(id[2].str(), nullptr, 16);
    row.flash = std::stoi(cells[flash]);
    row.eeprom = std::stoi(cells[eeprom]);
    row.latches = std::stoi(latch[1].str());
    row.eraseRow = std::stoi(latch[2].str());
    row.configWords = std::stoi(words[1].str());
    row.latchesDisputed = cells[latches].find("†") != std::string::npos;
    const std::string family = cells[0].substr(cells[0].find("PIC1"), 5);
    if (row.f != kNoPart) row.parts.push_back(family + "F" + part[1].str());
    row.parts.push_back(family + "LF" + part[1].str());
    rows[part[1].str()] = row;
  }
  return rows;
}

// "PIC16(L)F1827" names both PIC16F1827 and PIC16LF1827; "PIC16LF1904" only itself.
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

// Whether every bulk erase in the list is followed by a wait of at least `ms`.
bool EraseWaitsAtLeast(const InstructionList& list, int ms) {
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    if (list.items[i] != "s09" && list.items[i] != "s0b") continue;
    const std::string& next = i + 1 < list.items.size() ? list.items[i + 1] : std::string();
    if (next.size() < 2 || next[0] != 'w' || std::atoi(next.c_str() + 1) < ms) return false;
  }
  return true;
}

// Model `number` of the table made active, with the buffer at its sizes.
struct Activated {
  ActiveModel active;
  MemoryBuffer buffer;
};

Activated Activate(const DeviceTable& table, int number) {
  Activated activated;
  activated.active.index = number;
  ActivateModel(table, activated.active, activated.buffer);
  return activated;
}

// The PIC1xF1 models, which this file checks against the PIC1xF1 fact sheet; the classic
// models (their own memory map) have a fact sheet of their own.
bool IsEnhancedModel(const DeviceTable& table, int number) { return !ReadMemoryMap(table.model(number)).ownMap; }

int Milliseconds(double seconds) { return static_cast<int>(std::ceil(seconds * 1000.0)); }

TEST(DeviceDatabase, EveryModelMatchesTheChipItNames) {
  const DeviceTable table = ShippedTable();
  ASSERT_GT(table.count(), 0);
  std::set<std::string> covered;
  for (int number = 1; number <= table.count(); ++number) {
    if (!IsEnhancedModel(table, number)) continue;
    const Activated activated = Activate(table, number);
    const ActiveModel& active = activated.active;
    const MemoryBuffer& buffer = activated.buffer;
    SCOPED_TRACE(active.name);
    for (const std::string& partName : PartsOfModel(active.name)) {
      const PartInfo* part = FindPart(partName);
      ASSERT_NE(part, nullptr) << partName;
      covered.insert(part->name);
      EXPECT_EQ(buffer.flashSize, part->flashWords);
      EXPECT_EQ(buffer.eepromSize, part->eepromBytes);
      // Fewer words per Begin Programming than the chip has latches is safe, more is not.
      ASSERT_GT(active.pageSize, 0);
      EXPECT_LE(active.pageSize, part->latches);
      EXPECT_EQ(part->latches % active.pageSize, 0);
      EXPECT_EQ(buffer.configWords, part->configWords);
      const Chip erased(*part);
      for (int word = 1; word <= part->configWords; ++word)
        EXPECT_EQ(buffer.configErased[static_cast<std::size_t>(word)], erased.configWord(6 + word)) << word;
      // One programming wait follows every write, so it must cover the longest one, and
      // every bulk erase needs its own time before the next command.
      const ChipTimings timings = TimingsFor(*part);
      EXPECT_GE(active.programmingTime,
                Milliseconds(std::max({timings.programRow, timings.programConfig, timings.programEeprom})));
      EXPECT_TRUE(EraseWaitsAtLeast(active.eraseInstructions, Milliseconds(timings.bulkErase)));
      EXPECT_TRUE(EraseWaitsAtLeast(active.programInstructions, Milliseconds(timings.bulkErase)));
    }
    EXPECT_NE(active.voltageSequence, kVoltageUnset);
    EXPECT_EQ(ModelSizeProblem(table.model(number)), "");
    EXPECT_EQ(active.checksumMasks.status, ChecksumMasks::Status::Valid);
    // Parts with EEPROM need an EEPROM pass in each of these; parts without must not
    // send data-memory commands at all.
    for (const InstructionList* list : {&active.programInstructions, &active.readInstructions,
                                        &active.blankCheckInstructions, &active.verifyInstructions}) {
      EXPECT_EQ(HasEepromPass(*list), buffer.eepromSize > 0);
    }
  }
  // The classic parts are checked against their own fact sheet below.
  for (const PartInfo& part : AllParts()) {
    if (!IsClassic(part)) {
      EXPECT_TRUE(covered.count(part.name)) << part.name << " has no model";
    }
  }
}

// The ICSP commands a script sends ("s09", "s18", ...), each once.
std::set<std::string> CommandsSent(const InstructionList& list) {
  std::set<std::string> commands;
  for (const std::string& item : list.items) {
    const std::size_t at = item.find('s');
    if (at == std::string::npos || at + 3 > item.size()) continue;
    const std::string code = item.substr(at, 3);
    if (std::isxdigit(static_cast<unsigned char>(code[1])) && std::isxdigit(static_cast<unsigned char>(code[2])) &&
        (at == 0 || item[at - 1] == '=') && (at + 3 == item.size() || item[at + 3] == '-'))
      commands.insert(code);
  }
  return commands;
}

// Each classic model against its row of the classic fact sheet's part table, and the
// commands its scripts send against what the simulator's family (typed from the same
// documents, independently) takes: a Begin, End or erase command the family does not have,
// or Reset Address where it has none, would never reach a real chip correctly.
TEST(DeviceDatabase, ClassicModelsAgreeWithTheClassicFactSheetAndTheSimulator) {
  const DeviceTable table = ShippedTable();
  const std::vector<test::ClassicFactRow> rows = test::ReadClassicFacts(test::FileText(HALVREN_CLASSIC_FACTS_SHEET));
  ASSERT_EQ(rows.size(), 98u) << "the classic fact sheet's part table was not read as expected";
  std::set<std::string> named;
  for (const test::ClassicFactRow& row : rows) {
    SCOPED_TRACE(row.part);
    named.insert(row.part);
    const int number = FindModelNumber(table, row.part);
    ASSERT_GT(number, 0) << "no model";
    const Activated activated = Activate(table, number);
    const ActiveModel& active = activated.active;
    const MemoryBuffer& buffer = activated.buffer;
    EXPECT_EQ(active.name, row.part);
    EXPECT_EQ(buffer.flashSize, row.flashWords);
    EXPECT_EQ(buffer.eepromSize, row.eepromBytes);
    ASSERT_EQ(buffer.configWords, row.configWords);
    ASSERT_EQ(row.configMasks.size(), static_cast<std::size_t>(row.configWords));
    ASSERT_EQ(active.checksumMasks.status, ChecksumMasks::Status::Valid);
    for (int word = 1; word <= row.configWords; ++word)
      EXPECT_EQ(active.checksumMasks.f[static_cast<std::size_t>(word)], row.configMasks[static_cast<std::size_t>(word - 1)]);
    const MemoryMap& map = buffer.map;
    EXPECT_EQ(map.userIdWord, 0x2000);
    EXPECT_EQ(map.deviceIdWord, 0x2006);
    EXPECT_EQ(map.configWord, 0x2007);
    EXPECT_EQ(map.eepromHexWord, 0x2100);
    EXPECT_EQ(map.calibrationCount, row.calibrationWords);
    if (row.calibrationAddress != 0) {
      EXPECT_EQ(map.calibrationWord, row.calibrationAddress);
    }
    EXPECT_EQ(map.oscCalWord >= 0, row.osccal);
    const DeviceIds& ids = active.deviceIds;
    if (!row.hasDeviceId) {
      EXPECT_EQ(ids.status, DeviceIds::Status::NoId);
    } else {
      ASSERT_EQ(ids.status, DeviceIds::Status::Valid);
      EXPECT_EQ(ids.f, row.deviceId);
      EXPECT_EQ(ids.mask, row.fullWordId ? 0x3FFF : (0x3FFF << row.revisionBits) & 0x3FFF);
    }
    ASSERT_GT(active.pageSize, 0);
    EXPECT_LE(active.pageSize, row.wordsPerWrite);
    EXPECT_EQ(row.wordsPerWrite % active.pageSize, 0);
    EXPECT_EQ(ModelSizeProblem(table.model(number)), "");

    const PartInfo* part = FindPart(row.part);
    ASSERT_NE(part, nullptr);
    ASSERT_TRUE(IsClassic(*part));
    const ClassicFamily& family = *part->classic;
    EXPECT_EQ(part->latches % active.pageSize, 0);
    if (family.vppFirstWithInternalOscillator) {
      EXPECT_EQ(active.voltageSequence, kVppBeforeVdd);
    }
    EXPECT_NE(active.voltageSequence, kVoltageUnset);
    const std::map<std::string, bool> has = {
        {"s01", family.setupErase},
        {"s07", family.setupErase},
        {"s08", family.begin08 != Begin08::None},
        {"s09", family.bulkErase != BulkErase::None},
        {"s0b", family.bulkErase != BulkErase::None && part->eepromBytes > 0},
        {"s03", part->eepromBytes > 0},
        {"s05", part->eepromBytes > 0},
        {"s0a", family.endCode == 0x0A},
        {"s0e", family.endCode == 0x0E},
        {"s17", family.endCode == 0x17},
        {"s16", family.resetAddress},
        {"s18", family.begin18 != Begin18::None},
        {"s1f", family.chipErase},
    };
    std::set<std::string> sent;
    for (const InstructionList* list : {&active.eraseInstructions, &active.programInstructions,
                                        &active.readInstructions, &active.blankCheckInstructions,
                                        &active.verifyInstructions}) {
      // A part without a device ID is checked on its configuration word at 2007h.
      std::vector<std::string> check = kIdCheck;
      if (!row.hasDeviceId) check.insert(check.begin() + 2, "s06");
      EXPECT_TRUE(list->items.size() > check.size() && std::equal(check.begin(), check.end(), list->items.begin() + 1));
      EXPECT_EQ(HasEepromPass(*list), list != &active.eraseInstructions && buffer.eepromSize > 0);
      for (const std::string& code : CommandsSent(*list)) sent.insert(code);
    }
    for (const std::string& code : sent) {
      const auto known = has.find(code);
      if (known != has.end()) {
        EXPECT_TRUE(known->second) << code << " is not a command of " << family.document;
      }
    }
    // Where the family has Reset Address, the scripts go back to address 0 with it.
    EXPECT_EQ(sent.count("s16") == 1, family.resetAddress);
  }
  int classic = 0;
  for (int number = 1; number <= table.count(); ++number) {
    if (IsEnhancedModel(table, number)) continue;
    ++classic;
    EXPECT_TRUE(named.count(table.model(number).name)) << table.model(number).name << " is not in the fact sheet";
  }
  EXPECT_EQ(classic, 98);
}

TEST(DeviceDatabase, ModelsAndSimulatorPartsAgreeWithTheFactSheet) {
  const DeviceTable table = ShippedTable();
  const auto facts = FactSheetRows();
  // 10 + 8 + 27 rows in 3a-3c and 44 in 3e, the six 161x parts in both.
  ASSERT_EQ(facts.size(), 83u) << "the fact sheet's part tables were not read as expected";
  std::set<std::string> modelled;
  for (int number = 1; number <= table.count(); ++number) {
    if (!IsEnhancedModel(table, number)) continue;
    const Activated activated = Activate(table, number);
    const ActiveModel& active = activated.active;
    const MemoryBuffer& buffer = activated.buffer;
    SCOPED_TRACE(active.name);
    const DeviceIds& ids = active.deviceIds;
    ASSERT_EQ(ids.status, DeviceIds::Status::Valid);
    const std::string partNumber = active.name.substr(active.name.find('F') + 1);
    ASSERT_TRUE(facts.count(partNumber));
    EXPECT_TRUE(modelled.insert(partNumber).second) << "a second model of " << partNumber;
    const FactRow& row = facts.at(partNumber);
    EXPECT_EQ(ids.f, row.f);
    EXPECT_EQ(ids.lf, row.lf);
    // The 30xxh parts keep their revision at 8005h and their whole word at 8006h is the ID.
    EXPECT_EQ(ids.mask, (row.lf >> 8) == 0x30 ? kDeviceIdWordMask : kDeviceIdRevisionMask);
    EXPECT_EQ(buffer.flashSize, row.flash);
    EXPECT_EQ(buffer.eepromSize, row.eeprom);
    EXPECT_EQ(buffer.configWords, row.configWords);
    // Where a source writes more words at a time than the latch count, fewer are written.
    if (row.latchesDisputed) {
      EXPECT_LE(active.pageSize, row.latches);
    } else {
      EXPECT_EQ(active.pageSize, row.latches);
    }
    // A model is the F and LF part of one number, or the LF part alone where no F exists.
    const std::vector<std::string> parts = PartsOfModel(active.name);
    EXPECT_EQ(parts, row.parts);
    for (const std::string& name : parts) {
      const PartInfo* part = FindPart(name);
      ASSERT_NE(part, nullptr) << name;
      const IdMatch expected = name.find("LF") != std::string::npos ? IdMatch::LF : IdMatch::F;
      EXPECT_EQ(MatchDeviceId(ids, part->deviceId), expected) << name;
      EXPECT_EQ(part->revisionWord != 0, ids.mask == kDeviceIdWordMask) << name;
      // No two models share an ID: the chip names exactly this model.
      const ChipIdentity found = IdentifyChip(table, part->deviceId);
      EXPECT_EQ(found.model, number) << name;
      EXPECT_EQ(found.match, expected) << name;
      EXPECT_EQ(PartName(active.name, expected), name);
    }
    for (const InstructionList* list : {&active.eraseInstructions, &active.programInstructions,
                                        &active.readInstructions, &active.blankCheckInstructions,
                                        &active.verifyInstructions}) {
      EXPECT_TRUE(StartsWithIdCheck(*list));
    }
  }
  EXPECT_EQ(modelled.size(), facts.size()) << "a part of the fact sheet has no model";
  EXPECT_TRUE(StartsWithIdCheck(SplitInstructions(table.detectScript))) << table.detectScript;

  // The simulator's parts, the same rows typed independently.
  for (const auto& [number, row] : facts) {
    for (const std::string& name : row.parts) {
      SCOPED_TRACE(name);
      const PartInfo* part = FindPart(name);
      ASSERT_NE(part, nullptr);
      EXPECT_EQ(part->flashWords, row.flash);
      EXPECT_EQ(part->eepromBytes, row.eeprom);
      EXPECT_EQ(part->latches, row.latches);
      EXPECT_EQ(part->eraseRowWords, row.eraseRow);
      EXPECT_EQ(part->configWords, row.configWords);
      const int id = name.find("LF") != std::string::npos ? row.lf : row.f;
      const int mask = part->revisionWord != 0 ? kDeviceIdWordMask : kDeviceIdRevisionMask;
      EXPECT_EQ(part->deviceId & mask, id);
    }
  }
}

}  // namespace
}  // namespace halvren::sim
