// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "devices/key_words.h"
#include "devices/memory_map_keys.h"
#include "devices/active_model.h"
#include "devices/checksum_masks.h"
#include "devices/config_fields.h"
#include "devices/device_table.h"
#include "header_options.h"
#include "support/classic_facts.h"
#include "support/test_paths.h"
#include "support/test_files.h"

namespace halvren {
namespace {

using test::FileText;

// Loads the shipped field file once, on first use, and every test after that shares the same
// table; C++ runs a function-local static initializer only once. If loading fails, the EXPECT
// records it, but the lambda still returns whatever table it has, so the tests that follow fail on
// missing fields rather than stopping here.
const ConfigFieldTable& shippedTable() {
  static const ConfigFieldTable table = [] {
    ConfigFieldTable loaded;
    const ConfigFieldFileResult result = LoadConfigFieldFile(test::sourcePath("data/"), loaded);
    EXPECT_EQ(result.status, ConfigFieldFileStatus::Loaded) << result.detail;
    return loaded;
  }();
  return table;
}

// Linear search that returns the first field whose name matches exactly, or nullptr when none
// does. The pointer points into `fields`, so it is valid only while that vector lives unchanged.
const ConfigField* findField(const std::vector<ConfigField>& fields, const std::string& name) {
  for (const ConfigField& field : fields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

// The shipped file is exactly what the generator makes from the installed headers, so
// neither a hand edit nor a change of the generator goes unnoticed.
TEST(ConfigFieldData, MatchesTheInstalledGputilsHeaders) {
  // The comparison needs the gputils processor headers on disk, so the test skips rather than
  // fails on machines without them.
  if (!std::filesystem::exists(HALVREN_GPUTILS_HEADERS)) {
    GTEST_SKIP() << "gputils is not installed (no " << HALVREN_GPUTILS_HEADERS
                 << "): the data file cannot be compared with its source; scripts/deps.sh installs it";
  }
  // Rebuilds the configuration table from the shipped device file and the installed headers, then
  // compares it as text with the shipped data file. A single differing byte fails the test, and
  // the failure message gives the command that regenerates the file.
  const DeviceTable devices = ParseDeviceText(FileText(test::sourcePath("data/halvrendevices.txt")));
  ConfigFieldTable generated;
  std::string error;
  ASSERT_TRUE(configgen::GenerateConfigFields(devices, HALVREN_GPUTILS_HEADERS, generated, error)) << error;
  EXPECT_EQ(configgen::GeneratedFileText(generated), FileText(test::sourcePath("data/halvrenconfig.txt")))
      << "regenerate with: build/tools/configgen/halvren-configgen data/halvrendevices.txt "
      << HALVREN_GPUTILS_HEADERS << " data/halvrenconfig.txt";
}

// The families gputils has no processor header for.
bool WithoutGputilsHeader(const std::string& model) {
  // `rfind(family, 0) == 0` is a prefix test: the model name must begin with one of these family
  // names.
  for (const char* family : {"PIC16(L)F157", "PIC16LF156", "PIC16(L)F176", "PIC16(L)F177"}) {
    if (model.rfind(family, 0) == 0) return true;
  }
  return false;
}

TEST(ConfigFieldData, EveryShippedModelHasItsWordsForBothPartsWhereGputilsHasHeaders) {
  // Checks, for every shipped model and for both its F and its LF part, that fields are present
  // where headers exist and absent where none do.
  const DeviceTable devices = ParseDeviceText(FileText(test::sourcePath("data/halvrendevices.txt")));
  ASSERT_GT(devices.count(), 0);
  for (const DeviceModel& model : devices.models) {
    for (const ChipPart part : {ChipPart::F, ChipPart::LF}) {
      const ConfigWordFields* fields = FindConfigFields(shippedTable(), model.name, part);
      // A family without headers must have no entry. When the headers are installed, the test also
      // checks that the matching header file really is absent, so the exclusion list cannot hide a
      // header that exists.
      if (WithoutGputilsHeader(model.name)) {
        EXPECT_EQ(fields, nullptr) << model.name;
        if (std::filesystem::exists(HALVREN_GPUTILS_HEADERS)) {
          const std::string header = std::string(HALVREN_GPUTILS_HEADERS) + configgen::HeaderFileName(model.name, part);
          EXPECT_FALSE(std::filesystem::exists(header)) << header;
        }
        continue;
      }
      ASSERT_NE(fields, nullptr) << model.name;
      // A declared word has fields unless the part implements none of its bits (the
      // PIC16LF72x's CONFIG2).
      const ChecksumMasks masks = ParseChecksumMasks(model.checksumMaskText, DeclaredConfigWords(model));
      for (std::size_t w = 0; w < fields->size(); ++w) {
        const bool declared = static_cast<int>(w) < DeclaredConfigWords(model);
        // The checksum masks keep word w at index w + 1. A word counts as implemented only if it
        // is declared and its mask for this part has at least one bit set.
        const bool implemented = declared && masks.forPart(part == ChipPart::LF ? IdMatch::LF : IdMatch::F)[w + 1] != 0;
        EXPECT_EQ((*fields)[w].empty(), !implemented) << model.name << " word " << w + 1;
        // `covered` collects the bits of the fields seen so far in this word. Any field sharing a
        // bit with an earlier one fails the overlap check, and a field with fewer than two
        // settings would offer no choice.
        std::int32_t covered = 0;
        for (const ConfigField& field : (*fields)[w]) {
          EXPECT_EQ(covered & field.mask, 0) << model.name << " " << field.name << " overlaps another field";
          covered |= field.mask;
          EXPECT_GE(field.settings.size(), 2u) << model.name << " " << field.name;
        }
      }
      // Program memory protection is bit 7 of the first word on every PIC1xF1 part; the
      // classic ones name their CP bits ("codeprotect:").
      const ConfigField* cp = findField((*fields)[0], "CP");
      ASSERT_NE(cp, nullptr) << model.name;
      // Models with their own memory map take the CP mask from their code-protect text. All others
      // expect bit 7, 0080h.
      EXPECT_EQ(cp->mask, ReadMemoryMap(model).ownMap ? HexWordValue(model.codeProtectText) : 0x0080) << model.name;
    }
  }
}

// Words decoded against the configuration word registers of the data sheets.
struct DecodeCase {
  // Model name exactly as it is written in the field file, including any "(L)".
  const char* model;
  ChipPart part;
  // One-based here; the test subtracts one to index the word vector.
  int word;  // 1, 2 or 3
  std::int32_t value;
  // Maps each field name to the setting name the data sheet gives for `value`. Fields left out of
  // the map are not checked.
  std::map<std::string, std::string> expected;  // field -> setting name
};

TEST(ConfigFieldData, DecodesKnownWordsAsTheDataSheetsDo) {
  const DecodeCase cases[] = {
      // PIC16F1827 CONFIG1 3FE4h: FOSC<2:0> = 100 INTOSC, WDTE<1:0> = 00 disabled,
      // /PWRTE = 1 disabled, MCLRE = 1, /CP = 1, /CPD = 1, BOREN<1:0> = 11 enabled,
      // /CLKOUTEN = 1 disabled, IESO = 1, FCMEN = 1.
      {"PIC16(L)F1827", ChipPart::F, 1, 0x3FE4,
       {{"FOSC", "INTOSC"}, {"WDTE", "OFF"}, {"PWRTE", "OFF"}, {"MCLRE", "ON"}, {"CP", "OFF"}, {"CPD", "OFF"},
        {"BOREN", "ON"}, {"CLKOUTEN", "OFF"}, {"IESO", "ON"}, {"FCMEN", "ON"}}},
      // PIC16F1827 CONFIG2 1EFFh: LVP = 0 high voltage only, PLLEN = 0 4x PLL disabled,
      // WRT<1:0> = 11 off, STVREN = 1, BORV = 1 low trip point.
      {"PIC16(L)F1827", ChipPart::F, 2, 0x1EFF,
       {{"WRT", "OFF"}, {"PLLEN", "OFF"}, {"STVREN", "ON"}, {"BORV", "LO"}, {"LVP", "OFF"}}},
      // PIC12F1822 CONFIG1 3F5Ah: FOSC = 010 HS, /PWRTE = 0 enabled, /CP = 0 protected,
      // /CPD = 1, WDTE = 11 enabled.
      {"PIC12(L)F1822", ChipPart::F, 1, 0x3F5A,
       {{"FOSC", "HS"}, {"PWRTE", "ON"}, {"CP", "ON"}, {"CPD", "OFF"}, {"WDTE", "ON"}}},
      // PIC16F1503 has two FOSC bits and no data EEPROM: CONFIG1 3FFCh is INTOSC.
      {"PIC16(L)F1503", ChipPart::F, 1, 0x3FFC, {{"FOSC", "INTOSC"}, {"CP", "OFF"}}},
      // PIC16F1933 CONFIG2 3FCFh: VCAPEN<1:0> = 00, the VCAP pin on RA0 (F part only).
      {"PIC16(L)F1933", ChipPart::F, 2, 0x3FCF, {{"VCAPEN", "RA0"}}},
      // PIC16LF1619 CONFIG3 0385h: WDTCPS<4:0> = 00101 1:1024, WDTE<1:0> = 00 disabled,
      // WDTCWS<2:0> = 011 50 percent window, WDTCCS<2:0> = 000 LFINTOSC.
      {"PIC16(L)F1619", ChipPart::LF, 3, 0x0385,
       {{"WDTCPS", "WDTCPS5"}, {"WDTE", "OFF"}, {"WDTCWS", "WDTCWS50"}, {"WDTCCS", "LFINTOSC"}}},
      // PIC16LF1904, a part without an F version, CONFIG1 0FE4h: FOSC = 100 INTOSC.
      {"PIC16LF1904", ChipPart::LF, 1, 0x0FE4, {{"FOSC", "INTOSC"}, {"CP", "OFF"}}},
  };
  // For each field in a case, SelectedSetting has to find a setting for the value, and that
  // setting's name has to match the data sheet. A null result, where no setting matches, stops the
  // case.
  for (const DecodeCase& c : cases) {
    const ConfigWordFields* fields = FindConfigFields(shippedTable(), c.model, c.part);
    ASSERT_NE(fields, nullptr) << c.model;
    const std::vector<ConfigField>& word = (*fields)[static_cast<std::size_t>(c.word - 1)];
    for (const auto& [name, setting] : c.expected) {
      const ConfigField* field = findField(word, name);
      ASSERT_NE(field, nullptr) << c.model << " " << name;
      const ConfigSetting* chosen = SelectedSetting(*field, c.value);
      ASSERT_NE(chosen, nullptr) << c.model << " " << name;
      EXPECT_EQ(chosen->name, setting) << c.model << " word " << c.word << " " << name;
    }
  }
  // The same model's LF part must lack VCAPEN in word 2. This shows the F and LF parts are kept
  // apart and not merged.
  const ConfigWordFields* lf = FindConfigFields(shippedTable(), "PIC16(L)F1933", ChipPart::LF);
  ASSERT_NE(lf, nullptr);
  EXPECT_EQ(findField((*lf)[1], "VCAPEN"), nullptr) << "the LF part has no voltage regulator capacitor pin";
}

// A small hand-made file. It has a '#' comment line, a CRLF ending on the model line, and F and LF
// parts with different fields, so both line endings and per-part storage are exercised.
constexpr char kSmallFile[] =
    "# two fields, and one that differs between the parts\n"
    "model: PIC16(L)F9999\r\n"
    "part: F\n"
    "word: 1\n"
    "field: FOSC 0007\n"
    "setting: LP 0000 LP oscillator\n"
    "setting: INTOSC 0004 INTOSC oscillator: I/O function on CLKIN pin\n"
    "field: CP 0080\n"
    "setting: ON 0000 Program memory code protection is enabled\n"
    "setting: OFF 0080 Program memory code protection is disabled\n"
    "word: 2\n"
    "field: CPD 0100\n"
    "setting: ON 0000 Data memory code protection is enabled\n"
    "setting: OFF 0100 Data memory code protection is disabled\n"
    "part: LF\n"
    "word: 1\n"
    "field: FOSC 0003\n"
    "setting: INTOSC 0000 INTOSC oscillator\n"
    "setting: ECH 0003 External clock\n"
    "word: 2\n"
    "field: LVP 2000\n"
    "setting: OFF 0000 High voltage\n"
    "setting: ON 2000 Low voltage\n";

// A model with a third configuration word (8009h), as the 161x headers describe it.
TEST(ConfigFieldText, ReadsAThirdWordAndWritesItOnlyWhereThereIsOne) {
  // Both parts share one block through "part: F LF". Because this text is already in the writer's
  // own form, writing it back must give the same string.
  const std::string threeWords =
      "model: PIC16(L)F8888\n"
      "part: F LF\n"
      "word: 1\n"
      "field: CP 0080\n"
      "setting: ON 0000 Program memory code protection is enabled\n"
      "setting: OFF 0080 Program memory code protection is disabled\n"
      "word: 2\n"
      "field: LVP 2000\n"
      "setting: OFF 0000 High voltage\n"
      "setting: ON 2000 Low voltage\n"
      "word: 3\n"
      "field: WDTE 0060\n"
      "setting: OFF 0000 WDT disabled\n"
      "setting: ON 0060 WDT enabled\n";
  ConfigFieldTable table;
  ASSERT_EQ(ParseConfigFieldText(threeWords, table).status, ConfigFieldFileStatus::Loaded);
  // Looks up the LF part of a block declared "part: F LF", so it also checks that the shared block
  // is stored for LF.
  const ConfigWordFields* fields = FindConfigFields(table, "PIC16(L)F8888", ChipPart::LF);
  ASSERT_NE(fields, nullptr);
  ASSERT_EQ((*fields)[2].size(), 1u);
  EXPECT_EQ((*fields)[2][0].mask, 0x0060);
  // Only WDTE lives in word 3. Since 3F7Fh & 0060h = 0060h, the setting shown is ON.
  EXPECT_EQ(DescribeConfigWord((*fields)[2], 0x3F7F), std::vector<std::string>{"WDTE = ON: WDT enabled"});
  EXPECT_EQ(ConfigFieldText(table), threeWords);

  ConfigFieldTable twoWords;
  ASSERT_EQ(ParseConfigFieldText(kSmallFile, twoWords).status, ConfigFieldFileStatus::Loaded);
  // A model with two words must not gain an empty third word when written out.
  EXPECT_EQ(ConfigFieldText(twoWords).find("word: 3"), std::string::npos);
}

TEST(ConfigFieldText, ReadsPartsWordsFieldsAndSettingsAndWritesThemBack) {
  ConfigFieldTable table;
  // Parsing the small file gives one model holding both parts.
  ASSERT_EQ(ParseConfigFieldText(kSmallFile, table).status, ConfigFieldFileStatus::Loaded);
  ASSERT_EQ(table.models.size(), 1u);
  EXPECT_EQ(table.models[0].name, "PIC16(L)F9999");
  // Called without a part, the lookup returns the fields the test then checks against the F block,
  // such as FOSC mask 0007h.
  const ConfigWordFields* f = FindConfigFields(table, "PIC16(L)F9999");
  const ConfigWordFields* lf = FindConfigFields(table, "PIC16(L)F9999", ChipPart::LF);
  ASSERT_NE(f, nullptr);
  ASSERT_NE(lf, nullptr);
  // Lookup needs the exact model name: "PIC16F9999" does not match "PIC16(L)F9999".
  EXPECT_EQ(FindConfigFields(table, "PIC16F9999"), nullptr);
  ASSERT_EQ((*f)[0].size(), 2u);
  EXPECT_EQ((*f)[0][0].mask, 0x0007);
  EXPECT_EQ((*f)[0][0].settings[1].name, "INTOSC");
  EXPECT_EQ((*f)[0][0].settings[1].value, 0x0004);
  EXPECT_EQ((*f)[0][0].settings[1].description, "INTOSC oscillator: I/O function on CLKIN pin");
  EXPECT_EQ((*lf)[0][0].mask, 0x0003);
  EXPECT_EQ((*lf)[1][0].name, "LVP");

  // Round trip: text written from a parsed table must parse back and write out identically.
  ConfigFieldTable again;
  ASSERT_EQ(ParseConfigFieldText(ConfigFieldText(table), again).status, ConfigFieldFileStatus::Loaded);
  EXPECT_EQ(ConfigFieldText(again), ConfigFieldText(table));
  // Equal parts are written once.
  again.models[0].parts[1] = again.models[0].parts[0];
  // Once the LF part has been set equal to the F part, the writer merges them into one "part: F
  // LF" block.
  const std::string shared = ConfigFieldText(again);
  EXPECT_NE(shared.find("part: F LF\n"), std::string::npos);
  ConfigFieldTable sharedTable;
  ASSERT_EQ(ParseConfigFieldText(shared, sharedTable).status, ConfigFieldFileStatus::Loaded);
  // Reading the merged block back gives LF the F part's FOSC mask, 0007h.
  EXPECT_EQ((*FindConfigFields(sharedTable, "PIC16(L)F9999", ChipPart::LF))[0][0].mask, 0x0007);
}

TEST(ConfigFieldText, AnyFaultyLineLeavesTheTableEmpty) {
  // Each case pairs bad text with the prefix its error detail must start with. The second to last
  // case puts a setting after the LF part's word line with no field line in between.
  const std::pair<const char*, const char*> cases[] = {
      {"model: A\npart: F\nword: 1\nfield: X 0001\nsetting: ON 0000 x\nword: 4\n", "line 6"},
      {"model: A\npart: F\nword: 1\nsetting: ON 0000 x\n", "line 4"},           // setting before a field
      {"model: A\nword: 1\n", "line 2"},                                       // word before a part
      {"part: F\n", "line 1"},                                                  // before any model
      {"model: A\npart: F\nword: 1\nfield: X 4000\n", "line 4"},               // mask beyond 14 bits
      {"model: A\npart: F\nword: 1\nfield: X 0001\nsetting: ON 0002 x\n", "line 5"},  // value outside mask
      {"model: A\npart: F\nword: 1\nfield: X 001\n", "line 4"},                // three digits
      {"model: A\npart: FL\n", "line 2"},
      {"model: A\npart: F\nword: 1\nfield: X 0001\nsetting: ON 0000 x\nbogus line\n", "line 6"},
      {"model: A\npart: F LF\nword: 2\nfield: X 0001\npart: LF\nword: 2\nsetting: ON 0000 x\n", "line 7"},
      {"", "no model"},
  };
  // A stale model is put in first, so the test can show that a failed parse clears the table and
  // does not leave old or partly read content in it.
  for (const auto& [text, where] : cases) {
    ConfigFieldTable table;
    table.models.push_back({"stale", {}});
    const ConfigFieldFileResult result = ParseConfigFieldText(text, table);
    EXPECT_EQ(result.status, ConfigFieldFileStatus::Damaged) << text;
    EXPECT_EQ(result.detail.rfind(where, 0), 0u) << text << " -> " << result.detail;
    EXPECT_TRUE(table.models.empty()) << text;
  }
}

TEST(ConfigFieldFile, MissingFileIsReportedWithItsPath) {
  ConfigFieldTable table;
  // The folder is expected to end with a slash. The loader adds the file name to it, and the full
  // path comes back in the detail.
  const ConfigFieldFileResult result = LoadConfigFieldFile("/nonexistent-folder/", table);
  EXPECT_EQ(result.status, ConfigFieldFileStatus::Missing);
  EXPECT_EQ(result.detail, "/nonexistent-folder/halvrenconfig.txt");
}

// ApplySetting must change only the bits under the field's mask.
TEST(ConfigWordEditing, ApplyingASettingKeepsEveryOtherBit) {
  ConfigFieldTable table;
  ASSERT_EQ(ParseConfigFieldText(kSmallFile, table).status, ConfigFieldFileStatus::Loaded);
  const ConfigField& fosc = (*FindConfigFields(table, "PIC16(L)F9999"))[0][0];
  // 3FF8h: LP; bit 3 and the bits above belong to no field here and must survive.
  EXPECT_EQ(ApplySetting(0x3FF8, fosc, fosc.settings[1]), 0x3FFC);
  // Trace: (0008h & ~0007h) | 0004h = 000Ch, so bit 3 survives as it did for 3FF8h → 3FFCh.
  EXPECT_EQ(ApplySetting(0x0008, fosc, fosc.settings[1]), 0x000C);
  // Going back to LP: (3FFCh & ~0007h) | 0000h = 3FF8h.
  EXPECT_EQ(ApplySetting(0x3FFC, fosc, fosc.settings[0]), 0x3FF8);
  // 3FF9h & 0007h = 0001h, and no FOSC setting has that value, so no setting is selected.
  EXPECT_EQ(SelectedSetting(fosc, 0x3FF9), nullptr);
  // With 3F79h, FOSC reads 0001h, which matches nothing and is described as such. CP reads 3F79h &
  // 0080h = 0, which is the ON setting.
  const std::vector<std::string> lines = DescribeConfigWord((*FindConfigFields(table, "PIC16(L)F9999"))[0], 0x3F79);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "FOSC = 0001h: no such setting");
  EXPECT_EQ(lines[1], "CP = ON: Program memory code protection is enabled");
}

// A cleared bit 7 (0080h) means program memory is protected. A cleared bit 8 (0100h) means data
// memory is protected, but only when the part has EEPROM.
TEST(ConfigWordEditing, CodeProtectionComesFromConfig1Bits7And8) {
  struct Case {
    std::int32_t config1;
    bool hasEeprom, program, data;
  };
  // 3EFFh without EEPROM reports no data protection, even though bit 8 is clear. 0000h without
  // EEPROM still reports program protection.
  const Case cases[] = {
      {0x3FFF, true, false, false}, {0x3F7F, true, true, false}, {0x3EFF, true, false, true},
      {0x3E7F, true, true, true},   {0x3EFF, false, false, false},  // no EEPROM, nothing to protect
      {0x0000, false, true, false},
  };
  for (const Case& c : cases) {
    // The hex output in the failure messages shows which word and EEPROM flag broke.
    const CodeProtection protection = CodeProtectionOf(c.config1, c.hasEeprom);
    EXPECT_EQ(protection.program, c.program) << std::hex << c.config1 << " " << c.hasEeprom;
    EXPECT_EQ(protection.data, c.data) << std::hex << c.config1 << " " << c.hasEeprom;
  }
}

TEST(ConfigFieldFile, OnlyADamagedFileIsWorthAWarning) {
  // A loaded file and a missing file both give an empty warning. Only a damaged file produces
  // text, and that text includes the detail.
  EXPECT_EQ(ConfigFieldFileWarning({ConfigFieldFileStatus::Loaded, ""}), "");
  EXPECT_EQ(ConfigFieldFileWarning({ConfigFieldFileStatus::Missing, "/opt/halvren/halvrenconfig.txt"}), "");
  EXPECT_EQ(ConfigFieldFileWarning({ConfigFieldFileStatus::Damaged, "line 3: field: CP 80"}),
            "halvrenconfig.txt is damaged (line 3: field: CP 80); the configuration words are shown in hex only.");
}

// The header parser groups settings into one field until a blank line. The field mask is the set
// of bits that differ among the group's values, and each setting's value is its word masked by
// that set.
TEST(HeaderOptions, GroupsSettingsIntoFieldsByBlankLines) {
  const char header[] =
      "_CONFIG1 EQU H'8007'\n"
      ";----- CONFIG1 Options --------------------------------------------------\n"
      "_FOSC_LP         EQU  H'FFF8'    ; LP Oscillator\r\n"
      "_FOSC_INTOSC     EQU  H'FFFC'    ; INTOSC oscillator: I/O function on CLKIN pin\n"
      "_FOSC_ECH        EQU  H'FFFF'    ; ECH\n"
      "\n"
      "_PWRTE_ON        EQU  H'FFDF'    ; PWRT enabled\n"
      "_PWRTE_OFF       EQU  H'FFFF'    ; PWRT disabled\n"
      "\n"
      ";----- CONFIG2 Options --------------------------------------------------\n"
      ";;;; Begin: Added in gputils\n"
      "_DEBUG_ON        EQU  H'2FFF'    ; Debugger on\n"
      "_DEBUG_OFF       EQU  H'3FFF'    ; Debugger off\n"
      ";;;; End: Added in gputils\n"
      "\n"
      "_BORV_HI         EQU  H'FBFF'    ; high\n"
      "_BORV_LO         EQU  H'FFFF'    ; low\n"
      "_BORV_19         EQU  H'FFFF'    ; low\n"
      ";----- DEVID Equates --------------------------------------------------\n"
      "_DEVID1          EQU  H'8006'\n";
  // Words are indexed from zero: words[0] holds the CONFIG1 options and words[1] holds CONFIG2.
  ConfigWordFields words;
  std::string error;
  ASSERT_TRUE(configgen::ParseHeaderOptions(header, words, error)) << error;
  ASSERT_EQ(words[0].size(), 2u);
  EXPECT_EQ(words[0][0].name, "FOSC");
  // FFF8h, FFFCh and FFFFh differ only in the low three bits, so the mask is 0007h. INTOSC's value
  // is FFFCh & 0007h = 0004h.
  EXPECT_EQ(words[0][0].mask, 0x0007);
  EXPECT_EQ(words[0][0].settings[1].name, "INTOSC");
  EXPECT_EQ(words[0][0].settings[1].value, 0x0004);
  EXPECT_EQ(words[0][0].settings[0].description, "LP Oscillator");
  EXPECT_EQ(words[0][1].name, "PWRTE");  // "_PWRTE_O" is shared; the name ends at the underscore
  // FFDFh and FFFFh differ only in bit 5, giving 0020h.
  EXPECT_EQ(words[0][1].mask, 0x0020);
  ASSERT_EQ(words[1].size(), 2u);
  EXPECT_EQ(words[1][0].name, "DEBUG");
  // 2FFFh against 3FFFh differs in bit 12, so the DEBUG mask is 1000h. The gputils marker comments
  // do not end the group.
  EXPECT_EQ(words[1][0].mask, 0x1000);
  EXPECT_EQ(words[1][1].settings.size(), 3u);  // BORV_19 is kept beside BORV_LO, as the header has it

  // Without the blank line, DEBUG and BORV run into one group with no shared field
  // name: an error rather than a made-up field.
  std::string merged = header;
  // ";;;; End: Added in gputils\n" is 27 characters long, so this erases the blank line after it,
  // and the DEBUG and BORV groups join into one.
  merged.erase(merged.find(";;;; End: Added in gputils\n\n") + 27, 1);
  // The merged group has no shared name prefix, so the parser must fail and say so, not make up a
  // field.
  EXPECT_FALSE(configgen::ParseHeaderOptions(merged, words, error));
  EXPECT_NE(error.find("common field name"), std::string::npos) << error;
}

TEST(HeaderOptions, NamesTheHeaderOfEachPart) {
  // For the F part, "(L)" is dropped from the name. For the LF part it becomes "l". The name is
  // lowercased and given an ".inc" ending.
  EXPECT_EQ(configgen::HeaderFileName("PIC16(L)F1827", ChipPart::F), "p16f1827.inc");
  EXPECT_EQ(configgen::HeaderFileName("PIC16(L)F1827", ChipPart::LF), "p16lf1827.inc");
  EXPECT_EQ(configgen::HeaderFileName("PIC12(L)F1501", ChipPart::LF), "p12lf1501.inc");
  // A name without "(L)" gives the same header for both parts.
  EXPECT_EQ(configgen::HeaderFileName("PIC16F1827", ChipPart::LF), "p16f1827.inc");
}


// Writes a small header with the given options sections into `folder`.
void WriteHeader(const std::filesystem::path& folder, const std::string& name, bool config3) {
  // Every header written here has CONFIG1 and CONFIG2 sections and ends with the DEVID section.
  // Only `config3` adds a third options section.
  std::ofstream header(folder / name);
  header << ";----- CONFIG1 Options --------------------------------------------------\n"
            "_CP_ON           EQU  H'3F7F'    ; Program memory code protection is enabled\n"
            "_CP_OFF          EQU  H'3FFF'    ; Program memory code protection is disabled\n"
            ";----- CONFIG2 Options --------------------------------------------------\n"
            "_LVP_OFF         EQU  H'1FFF'    ; High-voltage on MCLR/VPP must be used for programming\n"
            "_LVP_ON          EQU  H'3FFF'    ; Low-voltage programming enabled\n";
  // CONFIG3's WDTE values 3F9Fh and 3FFFh differ in 0060h.
  if (config3) {
    header << ";----- CONFIG3 Options --------------------------------------------------\n"
              "_WDTE_OFF        EQU  H'3F9F'    ; WDT disabled\n"
              "_WDTE_ON         EQU  H'3FFF'    ; WDT enabled\n";
  }
  header << ";----- DEVID Equates --------------------------------------------------\n";
}

TEST(HeaderOptions, GeneratesWhereTheHeadersAreAndTheModelAgreesWithThem) {
  // The process ID in the folder name keeps test runs that happen at the same time from sharing
  // files.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("halvren-configgen-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // 9001 has both headers with three words. 9003 has only an LF header. 9004 has only an F header,
  // which makes it a fault case below.
  WriteHeader(folder, "p16f9001.inc", true);
  WriteHeader(folder, "p16lf9001.inc", true);
  WriteHeader(folder, "p16lf9003.inc", false);
  WriteHeader(folder, "p16f9004.inc", false);
  const std::string headers = folder.string() + "/";
  // Without a "configwords" line, a model declares two words. That is why 9001 needs "configwords:
  // 3" to match its headers.
  const std::string threeWords = "model: PIC16(L)F9001\nconfigwords: 3\n";
  const std::string noHeader = "model: PIC16(L)F9002\n";
  const std::string lfOnly = "model: PIC16LF9003\n";

  ConfigFieldTable table;
  std::string error;
  // Model 9002 has no headers at all and is skipped, not treated as an error.
  ASSERT_TRUE(configgen::GenerateConfigFields(ParseDeviceText(threeWords + noHeader + lfOnly), headers, table, error))
      << error;
  // Only the models with headers get entries, in device-file order.
  ASSERT_EQ(table.models.size(), 2u);  // no entry for the model without headers
  EXPECT_EQ(table.models[0].name, "PIC16(L)F9001");
  EXPECT_EQ(table.models[0].parts[1][2].at(0).name, "WDTE");
  EXPECT_EQ(table.models[1].name, "PIC16LF9003");
  // The LF-only model has no third word, so index 2 of its LF part is empty. Its F slot, index 0,
  // still carries the LVP field of word 2.
  EXPECT_TRUE(table.models[1].parts[1][2].empty());
  EXPECT_EQ(table.models[1].parts[0][1].at(0).name, "LVP");

  // Each fault pairs device text with a fragment its error must contain: a missing LF header, a
  // CONFIG3 section the model did not declare, and a declared third word the header lacks.
  const std::pair<std::string, const char*> faults[] = {
      {"model: PIC16(L)F9004\n", "p16lf9004.inc"},                       // one of the two headers
      {"model: PIC16(L)F9001\n", "CONFIG3 options for PIC16(L)F9001"},   // the model declares two words
      {"model: PIC16LF9003\nconfigwords: 3\n", "no CONFIG3 options"},  // it declares three
  };
  for (const auto& [devices, said] : faults) {
    EXPECT_FALSE(configgen::GenerateConfigFields(ParseDeviceText(devices), headers, table, error)) << devices;
    EXPECT_NE(error.find(said), std::string::npos) << error;
  }
  // Removes the temporary headers once the checks are done.
  std::filesystem::remove_all(folder);
}

TEST(HeaderOptions, ReadsTheClassicHeadersWithOneWordAndOlderNames) {
  // p16f628a.inc's shape: one "CONFIG Options" section, every oscillator setting under two
  // names, a name given twice, a name without the underscore.
  const char header[] =
      ";----- CONFIG Options --------------------------------------------------\n"
      "_FOSC_LP             EQU  H'3FEC'    ; LP oscillator\n"
      "_LP_OSC              EQU  H'3FEC'    ; LP oscillator\n"
      "_FOSC_INTOSCIO       EQU  H'3FFC'    ; INTOSC oscillator\n"
      "_INTOSC_OSC_NOCLKOUT EQU  H'3FFC'    ; INTOSC oscillator\n"
      "_FOSC_EXTRCCLK       EQU  H'3FFF'    ; RC oscillator\n"
      "_RC_OSC_CLKOUT       EQU  H'3FFF'    ; RC oscillator\n"
      "\n"
      "_WDTE_OFF            EQU  H'3FFB'    ; WDT disabled\n"
      "_WDT_OFF             EQU  H'3FFB'    ; WDT disabled\n"
      "_WDTE_ON             EQU  H'3FFF'    ; WDT enabled\n"
      "_WDT_ON              EQU  H'3FFF'    ; WDT enabled\n"
      "\n"
      "_BOREN_OFF           EQU  H'3FBF'    ; BOD disabled\n"
      "_BODEN_OFF           EQU  H'3FBF'    ; BOD disabled\n"
      "_BOREN_OFF           EQU  H'3FBF'    ; BOD disabled\n"
      "_BOREN_ON            EQU  H'3FFF'    ; BOD enabled\n"
      "\n"
      "_CPD_ON              EQU  H'3EFF'    ; Data memory code-protected\n"
      "DATA_CP_ON           EQU  H'3EFF'    ; Data memory code-protected\n"
      "_CPD_OFF             EQU  H'3FFF'    ; Data memory code protection off\n"
      ";----- DEVID Equates --------------------------------------------------\n";
  // The classic header has one options section, so only words[0] is filled.
  ConfigWordFields words;
  std::string error;
  int sections = 0;
  // The optional last argument receives the number of options sections found.
  ASSERT_TRUE(configgen::ParseHeaderOptions(header, words, error, &sections)) << error;
  EXPECT_EQ(sections, 1);
  // Repeated values under old or alias names, and a name given twice, are folded into the settings
  // of four fields. The first name of each value is kept.
  ASSERT_EQ(words[0].size(), 4u);
  EXPECT_TRUE(words[1].empty());
  const struct {
    const char* name;
    std::int32_t mask;
    std::vector<std::string> settings;
  } expected[] = {
      {"FOSC", 0x0013, {"LP", "INTOSCIO", "EXTRCCLK"}},
      {"WDTE", 0x0004, {"OFF", "ON"}},
      {"BOREN", 0x0040, {"OFF", "ON"}},
      {"CPD", 0x0100, {"ON", "OFF"}},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(words[0][i].name, expected[i].name);
    EXPECT_EQ(words[0][i].mask, expected[i].mask) << expected[i].name;
    std::vector<std::string> names;
    for (const ConfigSetting& setting : words[0][i].settings) names.push_back(setting.name);
    EXPECT_EQ(names, expected[i].settings) << expected[i].name;
  }
  // INTOSCIO's value is 3FFCh & 0013h = 0010h.
  EXPECT_EQ(words[0][0].settings[1].value, 0x0010);
}

// Every classic part of the fact sheet has a gputils header whose options give as many
// configuration words as the sheet says, their fields covering exactly the implemented
// bits the sheet lists (which it took from the same headers).
TEST(HeaderOptions, EveryClassicHeaderReadsAsTheFactSheetDescribesIt) {
  // This needs the installed headers. The fact sheet must list the same 98 classic parts the
  // device file has.
  if (!std::filesystem::exists(HALVREN_GPUTILS_HEADERS)) GTEST_SKIP() << "gputils is not installed";
  const std::vector<test::ClassicFactRow> rows = test::ReadClassicFacts(FileText(HALVREN_CLASSIC_FACTS_SHEET));
  ASSERT_EQ(rows.size(), 98u);
  for (const test::ClassicFactRow& row : rows) {
    SCOPED_TRACE(row.part);
    // Classic parts are named without "(L)", so the F header name is their only header.
    const std::string path = std::string(HALVREN_GPUTILS_HEADERS) + configgen::HeaderFileName(row.part, ChipPart::F);
    ConfigWordFields words;
    std::string error;
    int sections = 0;
    ASSERT_TRUE(configgen::ParseHeaderOptions(FileText(path), words, error, &sections)) << path << ": " << error;
    // The number of options sections has to equal the word count in the sheet. The union of each
    // word's field masks has to equal the implemented bits the sheet lists for that word.
    EXPECT_EQ(sections, row.configWords);
    for (int w = 0; w < row.configWords; ++w) {
      std::int32_t covered = 0;
      for (const ConfigField& field : words[static_cast<std::size_t>(w)]) covered |= field.mask;
      EXPECT_EQ(covered, row.configMasks.at(static_cast<std::size_t>(w))) << "word " << w + 1;
    }
  }
  // A classic model, named as its part, gets both words from its one header.
  ConfigFieldTable table;
  std::string error;
  // With "configwords: 2", a classic model takes both words from its one header. Word 2's BOR4V
  // comes from the same file as word 1's FOSC.
  ASSERT_TRUE(configgen::GenerateConfigFields(ParseDeviceText("model: PIC16F887\nconfigwords: 2\n"),
                                              HALVREN_GPUTILS_HEADERS, table, error))
      << error;
  ASSERT_EQ(table.models.size(), 1u);
  const ConfigWordFields* fields = FindConfigFields(table, "PIC16F887", ChipPart::F);
  ASSERT_NE(fields, nullptr);
  ASSERT_NE(findField((*fields)[0], "FOSC"), nullptr);
  // FOSC covers the low three bits of CONFIG1 here.
  EXPECT_EQ(findField((*fields)[0], "FOSC")->mask, 0x0007);
  ASSERT_NE(findField((*fields)[1], "BOR4V"), nullptr);
  // BOR4V sits at bit 8 of the second word.
  EXPECT_EQ(findField((*fields)[1], "BOR4V")->mask, 0x0100);
}

}  // namespace
}  // namespace halvren
