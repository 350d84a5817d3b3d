/*
 * Checks ReadNumber, which turns the number at the start of a text into a 32-bit integer, and
 * ReadNumberExact, which keeps the fraction and gives 0 for text that does not start with a
 * number.
 */
#include "devices/number_reader.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace halvren {
namespace {

TEST(NumberReader, ReadsTheLeadingNumber) {
  struct Case { const char* text; std::int32_t expected; };
  // &H and &O read hex and octal; halves round to the even neighbour (2.5 gives 2, 3.5 gives 4);
  // white space before and between digits is skipped; reading stops at the first character that
  // cannot continue the number; too large values clamp to the int32 limits.
  const Case cases[] = {
      {"&H1F", 31}, {"&h1f", 31}, {"&O17", 15}, {"&", 0}, {"&Hxyz", 0},
      {"1.5", 2}, {"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"0.5", 0}, {".6", 1},
      {" -3e2x", -300}, {"1e", 1}, {"2E+1", 20}, {"5e-1", 0},
      {"", 0}, {"abc", 0}, {"-", 0}, {".", 0},
      {"  42 words", 42}, {"\t\n7", 7}, {"1 2 3", 123}, {"56000", 56000}, {"+8", 8},
      {"12:", 12}, {"3:x", 3}, {"1.2.3", 1},
      {"99999999999", std::numeric_limits<std::int32_t>::max()},
      {"-99999999999", std::numeric_limits<std::int32_t>::min()},
      {"1e400", std::numeric_limits<std::int32_t>::max()},
      {"&HFFFFFFFFFF", std::numeric_limits<std::int32_t>::max()},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(NumberReader, ExactValueKeepsTheFraction) {
  EXPECT_DOUBLE_EQ(ReadNumberExact("16.5"), 16.5);
  EXPECT_DOUBLE_EQ(ReadNumberExact("COM3"), 0.0);
}

}  // namespace
}  // namespace halvren
