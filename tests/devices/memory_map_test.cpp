// SPDX-License-Identifier: GPL-3.0-or-later
// The memory map keys and the programming voltage of a model: what activation makes of
// them, the entries that cannot be used, and the notice when the voltage changes.
#include <gtest/gtest.h>

#include "devices/active_model.h"
#include "devices/memory_map_keys.h"
#include "devices/programming_voltage.h"

namespace halvren {
namespace {

DeviceModel classicModel() {
  DeviceModel m;
  m.name = "PIC16F877A";
  m.flashText = "8192";
  m.eepromText = "256";
  m.progTimeText = "2";
  m.userIdAddrText = "2000";
  m.deviceIdAddrText = "2006";
  m.configAddrText = "2007";
  m.eepromAddrText = "2100";
  m.configWordsText = "1";
  m.configErasedText = "3FFF";
  m.checksumMaskText = "2FCF";
  m.codeProtectText = "2000";
  m.vppText = "8.5 13.5 13.0";
  return m;
}

TEST(MemoryMap, AModelWithoutMapKeysKeepsThePic1xF1Map) {
  DeviceModel m;
  m.name = "PIC16(L)F1827";
  m.flashText = "4096";
  m.progTimeText = "5";
  // The model fills every map key, the calibration-free defaults and a voltage, so each error case
  // can spoil just one field.
  m.configErasedText = "3FFF 3FFF";
  DeviceTable table;
  table.models.push_back(m);
  ActiveModel active;
  MemoryBuffer buffer;
  buffer.map.configWord = 0x1234;  // whatever an earlier model left
  ASSERT_TRUE(ActivateModel(table, active, buffer));
  EXPECT_EQ(buffer.map, kEnhancedMidrangeMap);
  EXPECT_EQ(active.voltage, ProgrammingVoltage{});
  EXPECT_EQ(active.voltage.maxTenths, 90);
  // Leaving out every map key gives kEnhancedMidrangeMap, the default voltage with a maximum of 90
  // tenths (9.0 V), and an oscCalWord of -1 meaning none.
  EXPECT_EQ(active.oscCalWord, -1);
  EXPECT_EQ(ModelSizeProblem(m), "");
}

TEST(MemoryMap, ClassicKeysGiveTheClassicMapCalibrationAndVoltage) {
  DeviceTable table;
  table.models.push_back(classicModel());
  DeviceModel small = classicModel();
  // A leftover config word is planted first, so equality with the whole map shows activation
  // replaces the earlier model's map.
  small.name = "PIC12F675";
  small.flashText = "1024";
  small.osccalText = "03FF";
  small.bandgapText = "3000";
  small.calibAddrText = "2008 2";
  small.codeProtectText = "0080";
  table.models.push_back(small);

  ActiveModel active;
  MemoryBuffer buffer;
  ASSERT_TRUE(ActivateModel(table, active, buffer));
  // active.index is left as constructed, and flashSize 8192 shows model 1 is activated. Voltages
  // are kept in tenths: "8.5 13.5 13.0" becomes {85, 135, 130}.
  EXPECT_EQ(buffer.map.userIdWord, 0x2000);
  EXPECT_EQ(buffer.map.deviceIdWord, 0x2006);
  EXPECT_EQ(buffer.map.configWord, 0x2007);
  EXPECT_EQ(buffer.map.eepromHexWord, 0x2100);
  EXPECT_EQ(buffer.map.codeProtectBits, 0x2000);
  EXPECT_EQ(buffer.map.calibrationCount, 0);
  EXPECT_EQ(buffer.configWords, 1);
  EXPECT_EQ(buffer.flashSize, 8192);
  EXPECT_EQ(active.voltage, (ProgrammingVoltage{85, 135, 130}));
  EXPECT_EQ(ModelSizeProblem(table.models[0]), "");

  active.index = 2;
  ASSERT_TRUE(ActivateModel(table, active, buffer));
  EXPECT_EQ(active.oscCalWord, 0x3FF);
  EXPECT_EQ(buffer.map.oscCalWord, 0x3FF);
  EXPECT_EQ(active.bandgapBits, 0x3000);
  EXPECT_EQ(buffer.map.calibrationWord, 0x2008);
  EXPECT_EQ(buffer.map.calibrationCount, 2);
  EXPECT_TRUE(buffer.map.holdsCalibration(0x2009));
  EXPECT_FALSE(buffer.map.holdsCalibration(0x200A));
  EXPECT_EQ(ModelSizeProblem(table.models[1]), "");
}

TEST(MemoryMap, KeysThatCannotBeUsedAreDeviceFileErrorsNamingModelAndKey) {
  const struct {
    const char* what;
    void (*spoil)(DeviceModel&);
    const char* said;
  } cases[] = {
      {"unreadable address", [](DeviceModel& m) { m.configAddrText = "20O7"; }, "Its 'configaddr: 20O7' is not one"},
      {"two addresses", [](DeviceModel& m) { m.userIdAddrText = "2000 2001"; }, "Its 'useridaddr: 2000 2001'"},
      {"too large", [](DeviceModel& m) { m.eepromAddrText = "12100"; }, "Its 'eepromaddr: 12100'"},
      {"IDs on the device ID", [](DeviceModel& m) { m.deviceIdAddrText = "2002"; }, "'useridaddr: 2000' places"},
      {"device ID on a config word", [](DeviceModel& m) { m.deviceIdAddrText = "2008"; }, "'deviceidaddr: 2008' places"},
      {"calibration on the config word", [](DeviceModel& m) { m.calibAddrText = "2007"; },
       "'calibaddr: 2007' places a calibration word on a configuration word"},
      {"calibration count", [](DeviceModel& m) { m.calibAddrText = "2008 9"; }, "Its 'calibaddr: 2008 9'"},
      {"flash into the IDs", [](DeviceModel& m) { m.flashText = "8193"; }, "lies outside 1 to 8192 words"},
      {"osccal beyond flash", [](DeviceModel& m) { m.osccalText = "2000"; }, "Its 'osccal: 2000'"},
      {"bandgap not a word", [](DeviceModel& m) { m.bandgapText = "x"; }, "Its 'bandgap: x'"},
      {"four config words", [](DeviceModel& m) { m.configWordsText = "4"; }, "'configwords: 4' is not 1, 2 or 3"},
      {"voltage setting outside the range", [](DeviceModel& m) { m.vppText = "10.0 12.0 13.0"; }, "Its 'vpp: 10.0 12.0 13.0'"},
      {"voltage in millivolts", [](DeviceModel& m) { m.vppText = "12000 13000 12500"; }, "Its 'vpp: 12000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Empty text is valid and gives the default voltage. A setting outside its range, a comma, a
    // negative value, 9.05 and a maximum of 25 are all refused. The summary prints the tenths back
    // with one decimal.
    DeviceModel m = classicModel();
    c.spoil(m);
    const std::string problem = ModelSizeProblem(m);
    EXPECT_NE(problem.find(c.said), std::string::npos) << problem;
    EXPECT_EQ(problem.rfind("The model 'PIC16F877A' of halvrendevices.txt cannot be used as it is written.", 0), 0u);
  }
  // A PIC1xF1 model still needs two or three configuration words.
  DeviceModel enhanced;
  enhanced.name = "PIC16(L)F1827";
  enhanced.configWordsText = "1";
  EXPECT_NE(ModelSizeProblem(enhanced).find("'configwords: 1' is neither 2 nor 3"), std::string::npos);
}

// The notice says nothing when the setting does not change. When the setting rises, it names the
// models whose maximum lies below the new setting, grouped by that maximum. When the setting
// falls, it names no damage.
TEST(ProgrammingVoltage, ReadsRangeAndSettingInVolts) {
  EXPECT_TRUE(ReadProgrammingVoltage("").valid);
  EXPECT_EQ(ReadProgrammingVoltage("").voltage, ProgrammingVoltage{});
  EXPECT_EQ(ReadProgrammingVoltage("10 12 11.5").voltage, (ProgrammingVoltage{100, 120, 115}));
  for (const char* bad : {"12.0", "12 13", "12 13 14", "9.05 10 9.5", "12,0 13.0 12.5", "-1 13 12", "12 25 13"})
    EXPECT_FALSE(ReadProgrammingVoltage(bad).valid) << bad;
  EXPECT_EQ(VoltageSummary({100, 120, 115}), "Vpp 10.0-12.0 V, set 11.5 V");
}

TEST(ProgrammingVoltage, ChangeNoticeNamesTheSettingAndTheChipsItDamages) {
  // Models 0 and 1 both have an empty vpp, so they share the default setting and no notice is
  // given.
  DeviceTable table;
  const auto add = [&table](const char* name, const char* vpp) {
    DeviceModel m;
    m.name = name;
    m.vppText = vpp;
    table.models.push_back(m);
  };
  add("PIC16(L)F1827", "");
  add("PIC16(L)F1847", "");
  add("PIC16F887", "10.0 12.0 11.5");
  add("PIC16F877A", "8.5 13.5 13.0");
  add("PIC16F628A", "10.0 13.5 12.0");

  // A change of model onto itself gives no notice either.
  EXPECT_EQ(VoltageChangeNotice(table, table.models[0], table.models[1]), "");
  const std::string to877a = VoltageChangeNotice(table, table.models[0], table.models[3]);
  EXPECT_NE(to877a.find("PIC16F877A needs a programming voltage of 13.0 V (its range is 8.5-13.5 V), not the 8.5 V "
                        "of PIC16(L)F1827."),
            std::string::npos)
      << to877a;
  EXPECT_NE(to877a.find("switch Test Vpp on, set the programmer's Vpp to 13.0 V"), std::string::npos) << to877a;
  EXPECT_NE(to877a.find("13.0 V damages the chips rated up to 9.0 V: PIC16(L)F1827, PIC16(L)F1847."),
            std::string::npos)
      << to877a;
  EXPECT_NE(to877a.find("rated up to 12.0 V: PIC16F887."), std::string::npos) << to877a;
  // Going down to the PIC1xF1 setting damages nothing.
  const std::string back = VoltageChangeNotice(table, table.models[3], table.models[0]);
  EXPECT_NE(back.find("needs a programming voltage of 8.5 V"), std::string::npos) << back;
  EXPECT_EQ(back.find("damages"), std::string::npos) << back;
  EXPECT_EQ(VoltageChangeNotice(table, table.models[4], table.models[4]), "");
}

}  // namespace
}  // namespace halvren
