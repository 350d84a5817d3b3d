// SPDX-License-Identifier: GPL-3.0-or-later
#include "buffer/hex_text.h"

#include <gtest/gtest.h>

namespace halvren {
namespace {

// hex2 and hex4 keep only the low 8 or 16 bits, so 256 gives "00" and -1 gives "FF". hex4Swapped
// puts the low byte first, so 3FFFh gives "FF3F", the order words take inside a record.
TEST(HexText, FormatsLowBitsInUpperCase) {
  EXPECT_EQ(hex2(10), "0A");
  EXPECT_EQ(hex2(256), "00");
  EXPECT_EQ(hex2(-1), "FF");
  EXPECT_EQ(hex2h(63), "3Fh");
  EXPECT_EQ(hex4(16383), "3FFF");
  EXPECT_EQ(hex4(7), "0007");
  EXPECT_EQ(hex4(65536), "0000");
  EXPECT_EQ(hex4h(16383), "3FFFh");
  EXPECT_EQ(hex6(16), "000010");
  EXPECT_EQ(hex6(-1), "FFFFFF");
  EXPECT_EQ(hex4Swapped(0x3FFF), "FF3F");
  EXPECT_EQ(hex4Swapped(0x12), "1200");
}

// A parser returns -1 for anything but exactly its number of upper-case hex digits. A valid "FFFF"
// gives 65535, so -1 is never a parsed value.
TEST(HexText, ParsesExactUpperCaseDigitsOnly) {
  struct Case { const char* text; int two; int four; };
  const Case cases[] = {
      {"3F", 63, -1}, {"3f", -1, -1}, {"3", -1, -1}, {"", -1, -1},
      {"3FFF", -1, 16383}, {"3FF", -1, -1}, {"G0FF", -1, -1}, {"FFFF", -1, 65535}, {"00FF", -1, 255},
      {"3FFFF", -1, -1}, {"3ffF", -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseHex2(c.text), c.two) << c.text;
    EXPECT_EQ(parseHex4(c.text), c.four) << c.text;
  }
}

TEST(HexText, RecordChecksumIsLowByteOfMinusSum) {
  // Worked sums: 00+00+00+01 = 1, and -1 has low byte FF. 02+00+00+04+00+01 = 7, and -7 gives F9.
  EXPECT_EQ(recordChecksum("00000001"), "FF");
  EXPECT_EQ(recordChecksum("020000040001"), "F9");
  std::string eightErasedWords = "10000000";
  for (int i = 0; i < 8; ++i) eightErasedWords += "FF3F";
  // 10h plus eight times (FFh+3Fh) is A00h, whose low byte is 0, so the checksum is 00.
  EXPECT_EQ(recordChecksum(eightErasedWords), "00");
  // 04+00+0E+00+FF+3F+FF+3F = 28Eh, and -8Eh gives 72.
  EXPECT_EQ(recordChecksum("04000E00FF3FFF3F"), "72");
  // An invalid pair counts as -1; a last single character is ignored.
  EXPECT_EQ(recordChecksum("zz"), "01");
  EXPECT_EQ(recordChecksum("01F"), "FF");
}

}  // namespace
}  // namespace halvren
