// SPDX-License-Identifier: GPL-3.0-or-later
// The device-file keys for the configuration words and their masks, and the LF-only
// device ID: what a model gets from them, and the entries that cannot be used.
#include <gtest/gtest.h>

#include "devices/active_model.h"
#include "devices/model_lookup.h"

namespace halvren {
namespace {

DeviceModel modelWith(const std::string& words, const std::string& erased, const std::string& masks) {
  // An empty string from ModelSizeProblem means the model's entries agree with each other.
  DeviceModel m;
  m.name = "PIC16(L)F8888";
  m.flashText = "2048";
  m.eepromText = "0";
  m.progTimeText = "5";
  m.configWordsText = words;
  m.configErasedText = erased;
  m.checksumMaskText = masks;
  return m;
}

TEST(MemoryKeys, ConfigurationWordsErasedValuesAndMasksOfAModel) {
  const struct {
    const char* words;
    const char* erased;
    const char* masks;
    int configWords;
    std::array<std::int32_t, 4> configErased;
    ConfigMasks f, lf;
  } cases[] = {
      {"", "3FFF 3FFF", "", 2, {0, 0x3FFF, 0x3FFF, 0x3FFF}, kAllConfigBits, kAllConfigBits},
      {"2", "3FFF 1EFF", "3FFF 3713", 2, {0, 0x3FFF, 0x1EFF, 0x3FFF}, {0, 0x3FFF, 0x3713, 0x3FFF},
       {0, 0x3FFF, 0x3713, 0x3FFF}},
      {"", "3FFF 3FFF", "3FFF 3713 / 3fff 3703", 2, {0, 0x3FFF, 0x3FFF, 0x3FFF}, {0, 0x3FFF, 0x3713, 0x3FFF},
       {0, 0x3FFF, 0x3703, 0x3FFF}},
      {"3", "3FFF 3FFF 3F7F", "0EE3 3F83 3F7F / 0EE3 2F83 3F7F", 3, {0, 0x3FFF, 0x3FFF, 0x3F7F},
       {0, 0x0EE3, 0x3F83, 0x3F7F}, {0, 0x0EE3, 0x2F83, 0x3F7F}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.words) + " | " + c.erased + " | " + c.masks);
    DeviceTable table;
    table.models.push_back(modelWith(c.words, c.erased, c.masks));
    ActiveModel active;
    MemoryBuffer buffer;
    // An empty configwords gives 2 words. An empty checksummask gives kAllConfigBits for both
    // parts. One mask list serves both F and LF, and "/" separates the F list from the LF list.
    // Hex digits may be lowercase ("3fff"). With two words, slot 3 of configErased still holds
    // 0x3FFF.
    ASSERT_TRUE(ActivateModel(table, active, buffer));
    EXPECT_EQ(buffer.configWords, c.configWords);
    EXPECT_EQ(buffer.configErased, c.configErased);
    EXPECT_EQ(active.checksumMasks.f, c.f);
    EXPECT_EQ(active.checksumMasks.lf, c.lf);
    EXPECT_EQ(ModelSizeProblem(table.models[0]), "");
  }
}

TEST(MemoryKeys, EntriesThatDoNotAgreeAreDeviceFileErrors) {
  const struct {
    const char* words;
    const char* erased;
    const char* masks;
    const char* problem;
  } cases[] = {
      {"4", "3FFF 3FFF", "", "Its 'configwords: 4' is neither 2 nor 3."},
      {"3", "3FFF 3FFF", "", "Its 'configerased: 3FFF 3FFF' does not give the 3 erased configuration words"},
      {"", "3FFF 3FFF 3FFF", "", "Its 'configerased: 3FFF 3FFF 3FFF' does not give the 2 erased"},
      {"", "3FFF", "", "does not give the 2 erased"},
      {"", "3FFF 3FFF", "3FFF", "Its 'checksummask: 3FFF' does not give 2 masks"},
      {"", "3FFF 3FFF", "3FFF 4000", "does not give 2 masks"},
      {"", "3FFF 3FFF", "3FFF 3713 / 3FFF", "does not give 2 masks"},
      {"", "3FFF 3FFF", "3FFF 3713 / 3FFF 3703 / 3FFF 3703", "does not give 2 masks"},
      {"3", "3FFF 3FFF 3F7F", "3FFF 3713", "does not give 3 masks"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.words) + " | " + c.erased + " | " + c.masks);
    const std::string problem = ModelSizeProblem(modelWith(c.words, c.erased, c.masks));
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    EXPECT_EQ(problem.rfind("The model 'PIC16(L)F8888' of halvrendevices.txt cannot be used as it is written.", 0), 0u);
  }
}

TEST(MemoryKeys, AModelWithoutAnFPartMatchesOnlyItsLfIdAndStandsForTheLfPart) {
  const DeviceIds ids = ParseDeviceIds("- 2C20");
  ASSERT_EQ(ids.status, DeviceIds::Status::Valid);
  // The message must contain the fragment. rfind with position 0 returning 0 checks that it also
  // begins with the header naming the model and halvrendevices.txt.
  EXPECT_EQ(MatchDeviceId(ids, 0x2C23), IdMatch::LF);
  EXPECT_EQ(MatchDeviceId(ids, 0x3FFF), IdMatch::None);
  // A leading "-" marks a missing F ID. The LF ID 2C20 still matches a read of 0x2C23, while
  // 0x3FFF and 0x0000 match nothing. A trailing "-" is malformed.
  EXPECT_EQ(MatchDeviceId(ids, 0x0000), IdMatch::None);
  EXPECT_EQ(DefaultPart(ids), IdMatch::LF);
  EXPECT_EQ(DefaultPart(ParseDeviceIds("27A0 28A0")), IdMatch::F);
  EXPECT_EQ(ParseDeviceIds("2C20 -").status, DeviceIds::Status::Malformed);

  DeviceModel lfOnly = modelWith("", "3FFF 3FFF", "3FFF 3713 / 3FFF 3703");
  lfOnly.name = "PIC16LF1554";
  lfOnly.deviceIdText = "- 2C20";
  EXPECT_EQ(TypedPart(lfOnly, "pic16lf1554"), IdMatch::LF);
  DeviceModel both = modelWith("", "3FFF 3FFF", "");
  both.deviceIdText = "27A0 28A0";
  EXPECT_EQ(TypedPart(both, "PIC16LF8888"), IdMatch::LF);
  // TypedPart ignores letter case. A name containing "(L)" counts as the F part, and "LF" in the
  // typed name selects LF.
  EXPECT_EQ(TypedPart(both, "pic16f8888"), IdMatch::F);
  EXPECT_EQ(TypedPart(both, "PIC16(L)F8888"), IdMatch::F);
}

}  // namespace
}  // namespace halvren
