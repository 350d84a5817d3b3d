// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/model_restore.h"

#include <gtest/gtest.h>

#include "support/fake_settings_store.h"

namespace halvren {
namespace {

// Each case uses a fresh store and checks three things: the number returned, the count of writes,
// and the text left under the key; a valid value stays as stored, and anything else is replaced by
// "1" with exactly one write.
TEST(RestoreModelNumber, CorrectsAnythingOutOfRangeToOne) {
  struct Case {
    const char* stored;  // nullptr: no value stored yet
    int modelCount;
    int expected;
    bool rewritten;
  };
  // Accepted text is read as a number and rounded, so "3 " and "2.6" both give 3, and the range is
  // 1 to modelCount, so with a single model "2" is out and rewritten.
  const Case cases[] = {
      {nullptr, 5, 1, false},  // first run: the default "1" is stored by the read
      {"1", 5, 1, false},      {"5", 5, 5, false},       {"3", 5, 3, false},
      {"3 ", 5, 3, false},     {"2.6", 5, 3, false},     {"0", 5, 1, true},
      {"6", 5, 1, true},       {"-2", 5, 1, true},       {"abc", 5, 1, true},
      {"", 5, 1, true},        {"0.5", 5, 1, true},      {"99999999999", 5, 1, true},
      {"4294967297", 5, 1, true},  // must not wrap to 1 and pass
      {"1", 1, 1, false},      {"2", 1, 1, true},
  };
  for (const Case& c : cases) {
    test::FakeSettingsStore settings;
    if (c.stored != nullptr) settings.texts["Microcontroller Model"] = c.stored;
    const std::string label = c.stored == nullptr ? "(none)" : c.stored;
    EXPECT_EQ(RestoreModelNumber(settings, c.modelCount), c.expected) << label;
    EXPECT_EQ(settings.writes, c.rewritten ? 1 : 0) << label;
    const std::string expectedStored = c.rewritten ? "1" : (c.stored == nullptr ? "1" : c.stored);
    EXPECT_EQ(settings.texts["Microcontroller Model"], expectedStored) << label;
  }
}

TEST(RestoreModelNumber, TooLongTextIsReplacedByTheDefault) {
  test::FakeSettingsStore settings;
  // One digit followed by 254 spaces, 255 characters in all, is rejected even though "3 " alone is
  // read as 3.
  settings.texts["Microcontroller Model"] = "3" + std::string(254, ' ');
  EXPECT_EQ(RestoreModelNumber(settings, 5), 1);
  EXPECT_EQ(settings.texts["Microcontroller Model"], "1");
}

}  // namespace
}  // namespace halvren
