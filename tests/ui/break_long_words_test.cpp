// SPDX-License-Identifier: GPL-3.0-or-later
// Breaking long words of a message so that long paths wrap in the message box.
#include "ui/break_long_words.h"

#include <gtest/gtest.h>

#include <string>

namespace halvren {
namespace {

// A word of `length` characters 'a' with the given characters at 1-based positions.
std::string word(std::size_t length, std::initializer_list<std::pair<std::size_t, char>> marks) {
  std::string w(length, 'a');
  // Positions are 1-based, so a mark at 40 lands at index 39 and substr(0, 40) ends on it.
  for (const auto& [position, c] : marks) w[position - 1] = c;
  return w;
}

struct Case {
  const char* what;
  std::string input;
  std::string expected;
};

TEST(BreakLongWords, Table) {
  // Backslashes at 10, 40 and 58: 58 lies past 55, so the expected break follows the one at 40.
  const std::string w60 = word(60, {{10, '\\'}, {40, '\\'}, {58, '\\'}});
  // The only backslash is at 58, past the limit, so the underscore at 30 becomes the break point.
  const std::string w70 = word(70, {{30, '_'}, {58, '\\'}});
  const std::string plain70(70, 'b');
  // Separators at 20 and 50 lie within 55; the break follows 50, and the expected text holds no
  // second break despite those at 100 and 150.
  const std::string path200 = word(200, {{20, '\\'}, {50, '\\'}, {100, '\\'}, {150, '\\'}});
  // Slashes at 1, 30 and 57; as with backslashes, the break follows the last one within 55, here
  // 30.
  const std::string linux60 = word(60, {{1, '/'}, {30, '/'}, {57, '/'}});
  const std::string at55 = word(56, {{55, '\\'}});
  const std::string at56 = word(56, {{56, '\\'}});
  // Every expected break is "\r\n" inserted right after the separator, which stays on the first
  // line.
  const Case cases[] = {
      {"short text unchanged", "Wrong entry!", "Wrong entry!"},
      {"one trailing line end dropped", "a\r\nb\r\n", "a\r\nb"},
      {"only one trailing line end dropped", "a\r\n\r\n", "a\r\n"},
      {"runs of blanks kept", "a  b   c", "a  b   c"},
      {"last backslash within 55", "File " + w60 + " missing",
       "File " + w60.substr(0, 40) + "\r\n" + w60.substr(40) + " missing"},
      {"underscore when the only backslash is past 55", w70, w70.substr(0, 30) + "\r\n" + w70.substr(30)},
      {"no break point stays whole", plain70 + "\r\n" + plain70, plain70 + "\r\n" + plain70},
      {"200 characters broken once", path200, path200.substr(0, 50) + "\r\n" + path200.substr(50)},
      {"55 characters is not long", std::string(55, 'c') + "\\", std::string(55, 'c') + "\\"},
      {"separator at 55 breaks there", at55, at55.substr(0, 55) + "\r\n" + at55.substr(55)},
      {"separator at 56 is too far", at56, at56},
      {"long word on the second line", "Line\r\n" + w70, "Line\r\n" + w70.substr(0, 30) + "\r\n" + w70.substr(30)},
      {"empty text", "", ""},
#ifndef _WIN32
      {"slash separates Linux paths", linux60, linux60.substr(0, 30) + "\r\n" + linux60.substr(30)},
#endif
  };
  for (const Case& c : cases) {
    // Naming the case in the failure message identifies which row failed, and EXPECT lets the
    // remaining rows still run.
    EXPECT_EQ(BreakLongWords(c.input), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace halvren
