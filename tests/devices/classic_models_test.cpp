// SPDX-License-Identifier: GPL-3.0-or-later
// The classic 14-bit models of the shipped device file: Microchip's checksum of a blank
// chip and of the worked examples of the programming documents, and what their device
// IDs identify.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "buffer/checksum.h"
#include "devices/active_model.h"
#include "devices/device_ids.h"
#include "devices/model_lookup.h"
#include "devices/programming_voltage.h"
#include "support/test_files.h"
#include "support/test_paths.h"

namespace halvren {
namespace {

DeviceTable ShippedTable() { return ParseDeviceText(test::FileText(test::sourcePath("data/halvrendevices.txt"))); }

struct Activated {
  ActiveModel active;
  MemoryBuffer buffer;
};

Activated activate(const DeviceTable& table, const std::string& name) {
  Activated a;
  a.active.index = FindModelNumber(table, name);
  EXPECT_GT(a.active.index, 0) << name;
  if (a.active.index > 0) ActivateModel(table, a.active, a.buffer);
  resetBuffer(a.buffer);
  return a;
}

TEST(ClassicModels, ChecksumsOfBlankChipsAndOfTheDocumentsExamples) {
  const DeviceTable table = ShippedTable();
  // The blank checksum, then the same with 25E6h (05E6h in the PIC16F7X documents) at
  // the first and the last counted word (DS30262E, DS41196G, DS39589B, DS39607B, DS41191D,
  // DS41204G, DS41287C, DS30034D, DS39025F, DS39603C, DS40245B, DS39588A, DS30324B,
  // DS30492B, DS41244E, DS41284C, DS41237C).
  const struct {
    const char* model;
    const char* blank;
    const char* ends;
    std::uint16_t atEnds = 0x25E6;
  } cases[] = {
      {"PIC16F84A", "3BFFh", "07CDh"},  {"PIC16F83", "3DFFh", "09CDh"},   {"PIC16F627A", "1DFFh", "E9CDh"},
      {"PIC16F628A", "19FFh", "E5CDh"}, {"PIC16F648A", "11FFh", "DDCDh"}, {"PIC16F873A", "1FCFh", "EB9Dh"},
      {"PIC16F877A", "0FCFh", "DB9Dh"}, {"PIC16F88", "3002h", "FBD0h"},   {"PIC12F675", "BE00h", "89CEh"},
      {"PIC16F676", "BE00h", "89CEh"},  {"PIC12F683", "07FFh", "D3CDh"},  {"PIC16F631", "0BFFh", "D7CDh"},
      {"PIC12F635", "1BFFh", "E7CDh"},  {"PIC16F639", "17FFh", "E3CDh"},  {"PIC16F690", "FFFFh", "CBCDh"},
      {"PIC16F882", "3EFFh", "0ACDh"},  {"PIC16F884", "36FFh", "02CDh"},  {"PIC16F887", "26FFh", "F2CDh"},
      {"PIC16F627", "39FFh", "05CDh"},  {"PIC16F628", "35FFh", "01CDh"},  {"PIC16F870", "33FFh", "FFCDh"},
      {"PIC16F873", "2BFFh", "F7CDh"},  {"PIC16F877", "1BFFh", "E7CDh"},  {"PIC16F818", "3BFFh", "07CDh"},
      {"PIC16F819", "37FFh", "03CDh"},  {"PIC16F716", "18CFh", "E49Dh"},  {"PIC16F72", "F85Fh", "842Dh", 0x05E6},
      {"PIC16F73", "F05Fh", "7C2Dh", 0x05E6}, {"PIC16F737", "2A42h", "F610h"}, {"PIC16F777", "1A42h", "E610h"},
      {"PIC16F914", "0FFFh", "DBCDh"},  {"PIC16F946", "FFFFh", "CBCDh"},  {"PIC12F609", "FFFFh", "CBCDh"},
      {"PIC16F616", "FBFFh", "C7CDh"},  {"PIC16F785", "07FFh", "D3CDh"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    Activated a = activate(table, c.model);
    MemoryBuffer& buffer = a.buffer;
    const ConfigMasks& masks = a.active.checksumMasks.f;
    EXPECT_EQ(checksumText(imageChecksum(buffer, masks)), c.blank);
    // The 12F629 family's OSCCAL word is not counted: its last counted word is the one before.
    const std::int32_t last = a.active.oscCalWord >= 0 ? a.active.oscCalWord - 1 : buffer.flashSize - 1;
    buffer.flash.front() = buffer.flash[static_cast<std::size_t>(last)] = c.atEnds;
    if (buffer.eepromSize > 0) buffer.eeprom.front() = 0x12;  // EEPROM never counts
    if (a.active.oscCalWord >= 0) buffer.flash[static_cast<std::size_t>(a.active.oscCalWord)] = 0x3480;
    EXPECT_EQ(checksumText(imageChecksum(buffer, masks)), c.ends);
  }
}

TEST(ClassicModels, ProtectedChecksumsCountTheUserIdNibbles) {
  const DeviceTable table = ShippedTable();
  // The documents' code-protected examples: the user IDs hold the unprotected checksum,
  // one nibble each, and the configuration words protect everything.
  const struct {
    const char* model;
    std::int32_t config1, config2;
    std::array<std::int32_t, 4> ids;
    const char* sum;
  } cases[] = {
      {"PIC16F84A", 0x000F, 0, {0x3, 0xB, 0xF, 0xF}, "3C0Eh"},   {"PIC16F628A", 0x1FFF, 0, {0x1, 0x9, 0xF, 0xF}, "1BFEh"},
      {"PIC16F877A", 0x1FFF, 0, {0x0, 0xF, 0xC, 0xF}, "1F9Eh"},  {"PIC16F88", 0x1FFF, 0x3FFF, {0x3, 0x0, 0x0, 0x2}, "5004h"},
      {"PIC12F675", 0x3F7F, 0, {0xB, 0xE, 0x0, 0x0}, "BF7Fh"},   {"PIC12F683", 0x3FBF, 0, {0x0, 0x7, 0xF, 0xF}, "17BEh"},
      {"PIC16F887", 0x3FBF, 0x3FFF, {0x2, 0x6, 0xF, 0xF}, "6DBEh"},
      {"PIC16F627", 0x03FF, 0, {0x3, 0x9, 0xF, 0xF}, "3BFEh"},   {"PIC16F870", 0x0FCF, 0, {0x3, 0x3, 0xF, 0xF}, "3FCEh"},
      {"PIC16F818", 0x1FFF, 0, {0x3, 0xB, 0xF, 0xF}, "5BFEh"},   {"PIC16F716", 0x1FFF, 0, {0x1, 0x8, 0xC, 0xF}, "199Eh"},
      {"PIC16F737", 0x1FFF, 0x3FFF, {0x2, 0xA, 0x4, 0x2}, "4484h"}, {"PIC16F913", 0x3FBF, 0, {0x0, 0xF, 0xF, 0xF}, "2FBEh"},
      {"PIC12F609", 0x3FBF, 0, {0xF, 0xF, 0xF, 0xF}, "03BEh"},   {"PIC16F785", 0x3F3F, 0, {0x0, 0x7, 0xF, 0xF}, "173Eh"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    Activated a = activate(table, c.model);
    a.buffer.config[1] = c.config1;
    if (a.buffer.configWords == 2) a.buffer.config[2] = c.config2;
    a.buffer.userId = c.ids;
    a.buffer.flash[3] = 0;  // protected: program memory does not count
    EXPECT_EQ(checksumText(imageChecksum(a.buffer, a.active.checksumMasks.f)), c.sum);
  }
}

TEST(ClassicModels, DeviceIdsNameTheirModelOnlyTheSharedOneNamesBoth) {
  const DeviceTable table = ShippedTable();
  int classic = 0;
  for (int number = 1; number <= table.count(); ++number) {
    const DeviceModel& m = table.model(number);
    if (m.configAddrText.empty()) continue;
    ++classic;
    SCOPED_TRACE(m.name);
    const DeviceIds ids = ModelDeviceIds(m);
    if (ids.status == DeviceIds::Status::NoId) {
      EXPECT_TRUE(m.name == "PIC16F84" || m.name == "PIC16F83");
      continue;
    }
    ASSERT_EQ(ids.status, DeviceIds::Status::Valid);
    EXPECT_EQ(ids.lf, kNoPart);
    const std::int32_t word = ids.f | (0x0003 & ~ids.mask);  // a revision, where the word holds one
    const ChipIdentity found = IdentifyChip(table, word);
    const std::string sharing = ModelsSharingId(table, found.model, word);
    if (m.name == "PIC16F639") {
      EXPECT_EQ(table.model(found.model).name, "PIC16F636");
    } else {
      EXPECT_EQ(found.model, number);
      EXPECT_EQ(found.match, IdMatch::F);
    }
    EXPECT_EQ(sharing, m.name == "PIC16F636" || m.name == "PIC16F639" ? "PIC16F639" : "");
    EXPECT_EQ(ModelSizeProblem(m), "");
  }
  EXPECT_EQ(classic, 98);
}

// The README's list of the classic parts names exactly the device file's classic models.
TEST(ClassicModels, TheReadmeListsEveryClassicModel) {
  const DeviceTable table = ShippedTable();
  std::set<std::string> models;
  for (const DeviceModel& m : table.models) {
    if (!m.configAddrText.empty()) models.insert(m.name);
  }
  const std::string readme = test::FileText(test::sourcePath("README.md"));
  const std::size_t from = readme.find("classic 14-bit parts, one model each:");
  ASSERT_NE(from, std::string::npos);
  const std::size_t to = readme.find(". Their user IDs", from);
  ASSERT_NE(to, std::string::npos);
  const std::string list = readme.substr(from, to - from);
  std::set<std::string> listed;
  const std::regex name(R"(PIC1[026][A-Z]+\d+A?)");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), name); it != std::sregex_iterator(); ++it)
    EXPECT_TRUE(listed.insert(it->str()).second) << it->str() << " is listed twice";
  EXPECT_EQ(listed, models);
  EXPECT_NE(readme.find("the " + std::to_string(models.size()) + " classic 14-bit parts"), std::string::npos);
}

// The classic parts of the PIC1xF1 voltage class (PIC16(L)F72x, 720/721, 707, PIC10(L)F32x)
// need no notice after a PIC1xF1 model, a notice downwards after a 13 V part, and are
// among the chips a 13 V setting damages.
TEST(ClassicModels, TheVoltageNoticeKnowsTheClassicPartsOfTheLowClass) {
  const DeviceTable table = ShippedTable();
  const auto model = [&table](const char* name) -> const DeviceModel& {
    const int number = FindModelNumber(table, name);
    EXPECT_GT(number, 0) << name;
    return table.model(number > 0 ? number : 1);
  };
  EXPECT_EQ(VoltageChangeNotice(table, model("PIC16(L)F1938"), model("PIC16F722")), "");
  EXPECT_EQ(VoltageChangeNotice(table, model("PIC10F322"), model("PIC16(L)F1938")), "");
  const std::string down = VoltageChangeNotice(table, model("PIC16F877A"), model("PIC16LF722"));
  EXPECT_NE(down.find("PIC16LF722 needs a programming voltage of 8.5 V (its range is 8.0-9.0 V), not the 13.0 V of "
                      "PIC16F877A."),
            std::string::npos)
      << down;
  EXPECT_EQ(down.find("damages"), std::string::npos) << down;
  const std::string up = VoltageChangeNotice(table, model("PIC10F322"), model("PIC16F877A"));
  // 83 PIC1xF1 models and 24 classic ones take at most 9.0 V; the 12 of the 10-12 V class
  // at most 12.0 V; the PIC16F7X/7X7 (13.2 V) and the 10-13 V class are safe at 13.0 V.
  EXPECT_NE(up.find("13.0 V damages the chips rated up to 9.0 V: "), std::string::npos) << up;
  EXPECT_NE(up.find(" and 103 more."), std::string::npos) << up;
  EXPECT_NE(up.find("13.0 V damages the chips rated up to 12.0 V: PIC16F882, PIC16F883, PIC16F884, PIC16F886 and 8 more."),
            std::string::npos)
      << up;
  EXPECT_EQ(up.find("rated up to 13"), std::string::npos) << up;
}

}  // namespace
}  // namespace halvren
