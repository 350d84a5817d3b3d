// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/number_reader.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace halvren {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(NumberReader, ReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    std::int32_t expected;
  };
  const Case cases[] = {
      // hexadecimal and octal
      {"&H1F", 31}, {"&h1f", 31}, {"&O17", 15}, {"&o17", 15}, {"&H 1F", 31}, {"&H1G", 1},
      {"&", 0}, {"&H", 0}, {"&Hxyz", 0}, {"&O8", 0}, {"&12", 0}, {"&H-1", 0},
      // fractions: nearest whole number, a half to the even neighbour
      {"1.5", 2}, {"2.5", 2}, {"3.5", 4}, {"4.5", 4}, {"-2.5", -2}, {"-3.5", -4}, {"0.5", 0},
      {"1.49999", 1}, {"2.5000001", 3}, {".6", 1}, {"-.4", 0}, {"7.", 7},
      // exponent
      {" -3e2x", -300}, {"1e", 1}, {"1e+", 1}, {"2E+1", 20}, {"2E1", 20}, {"5e-1", 0}, {"15e-1", 2},
      {"1 e 2", 100}, {"1D2", 1}, {"e5", 0},
      // no number at the start
      {"", 0}, {"abc", 0}, {"-", 0}, {"+", 0}, {".", 0}, {"-.", 0}, {"x12", 0},
      // skipped characters (blank, tab, line feed) and where reading stops
      {"  42 words", 42}, {"\t\n7", 7}, {"1 2 3", 123}, {"- 5", -5}, {"56000", 56000}, {"+8", 8},
      {"0012", 12}, {"12:", 12}, {"3:x", 3}, {"1.2.3", 1}, {"1,5", 1}, {"3\r4", 3}, {"\r3", 0},
      {"--5", 0}, {"5-", 5},
      // the ends of the 32-bit range and beyond: clamped to the nearest end
      {"2147483647", kMax}, {"-2147483648", kMin}, {"2147483648", kMax}, {"-2147483649", kMin},
      {"2147483647.5", kMax}, {"-2147483648.5", kMin},
      {"99999999999", kMax}, {"-99999999999", kMin},
      {"&HFFFFFFFF", kMax}, {"&HFFFFFFFFFF", kMax}, {"&O77777777777777", kMax},
      {"&H7FFFFFFF", kMax}, {"&H80000000", kMax},
      {"1e400", kMax}, {"-1e400", kMin}, {"0.0001e400", kMax}, {"1e99999999999999999999", kMax},
      {"1e-400", 0}, {"-1e-400", 0}, {"100000e-400", 0},
      {"123456789012345678901234567890123456789012345678901234567890", kMax},
  };
  // Each failing case prints its input text in quotes, so a blank, tab or line feed in the text
  // stays visible.
  for (const Case& c : cases) EXPECT_EQ(ReadNumber(c.text), c.expected) << '"' << c.text << '"';
}

// Four hundred digits are far beyond any 64-bit integer and, as decimal text, beyond the largest
// double, yet each read still ends at the nearest 32-bit end.
TEST(NumberReader, LongRunsOfDigitsStayFinite) {
  // "&H" followed by 400 letters F is a hex value of 1600 bits; it must clamp to kMax rather than
  // wrap to a negative value.
  const std::string hex = "&H" + std::string(400, 'F');
  EXPECT_EQ(ReadNumber(hex), kMax);
  // The 400 nines before the point already exceed the largest double, so the fraction after the
  // point cannot change the clamped result.
  const std::string decimal = std::string(400, '9') + "." + std::string(400, '9');
  EXPECT_EQ(ReadNumber(decimal), kMax);
  EXPECT_EQ(ReadNumber("-" + decimal), kMin);
  // A single 1 placed 401 places after the point is far too small to count, so it rounds to zero.
  EXPECT_EQ(ReadNumber("0." + std::string(400, '0') + "1"), 0);
}

// ReadNumberExact reads the same forms as ReadNumber but gives back the double before any rounding
// or clamping: " -0.25e1" is -0.25 × 10 = -2.5, and text with no leading number, such as "COM3",
// gives 0.
TEST(NumberReader, ExactValueKeepsTheFraction) {
  EXPECT_DOUBLE_EQ(ReadNumberExact("16.5"), 16.5);
  EXPECT_DOUBLE_EQ(ReadNumberExact(" -0.25e1"), -2.5);
  EXPECT_DOUBLE_EQ(ReadNumberExact("&H10"), 16.0);
  EXPECT_DOUBLE_EQ(ReadNumberExact("COM3"), 0.0);
}

// RoundToInt32 sends ties to the even neighbour, so 0.5 and -0.5 both give 0 while 1.5 gives 2.
// Values past either end, infinities included, clamp to that end, and NaN gives 0.
TEST(NumberReader, RoundsHalfToEvenAndClamps) {
  struct Case {
    double value;
    std::int32_t expected;
  };
  const Case cases[] = {
      {0.5, 0}, {1.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {1e10, kMax}, {-1e10, kMin},
      {std::numeric_limits<double>::infinity(), kMax}, {-std::numeric_limits<double>::infinity(), kMin},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  // The failing value is printed, so a case with NaN or an infinity can be told apart in the
  // output.
  for (const Case& c : cases) EXPECT_EQ(RoundToInt32(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace halvren
