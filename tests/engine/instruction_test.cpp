// SPDX-License-Identifier: GPL-3.0-or-later
// Which instruction a script text is taken for, and the values decoded from it.
#include <gtest/gtest.h>

#include "engine/instruction.h"

namespace halvren {
namespace {

using K = InstructionKind;

// A script text and the kind RecognizeInstruction must report for it.
struct Case {
  const char* text;
  K kind;
};

// Matching is exact and case-sensitive: a leading or trailing blank, upper case, or an extra
// character after a whole keyword gives Unrecognized. The exception is "wprog " with its trailing
// blank, which is taken as a timed wait rather than the programming-time wait. A write counts by
// its "s" start and "-flash"-style end even when its code cannot be read.
TEST(RecognizeInstruction, FirstMatchingTestDecides) {
  const Case cases[] = {
      {"begin", K::Begin},
      {"end", K::End},
      {" end", K::Unrecognized},
      {"end ", K::Unrecognized},
      {"", K::Unrecognized},
      {" begin", K::Unrecognized},
      {"calcflash", K::CalcFlash},
      {"calcflashpage", K::CalcFlashPage},
      {"calceeprom", K::CalcEeprom},
      {"setflashloop", K::SetFlashLoop},
      {"seteepromloop", K::SetEepromLoop},
      {"loop", K::Loop},
      {"ifpage", K::IfPage},
      {"endifpage", K::EndIfPage},
      {"s02-flash", K::WriteFlash},
      {"s03-eeprom", K::WriteEeprom},
      {"s02-config1", K::WriteConfig1},
      {"s02-config2", K::WriteConfig2},
      {"s-flash", K::WriteFlash},  // recognised by its ends; its code is not hex
      {"flash=s04", K::ReadFlash},
      {"eeprom=s05", K::ReadEeprom},
      {"config1=s04", K::ReadConfig1},
      {"config2=s04", K::ReadConfig2},
      {"temp=s04", K::ReadTemp},
      {"checkblankflash", K::CheckBlankFlash},
      {"checkblankeeprom", K::CheckBlankEeprom},
      {"checkblankconfig1", K::CheckBlankConfig1},
      {"checkblankconfig2", K::CheckBlankConfig2},
      {"checkflash", K::CheckFlash},
      {"checkeeprom", K::CheckEeprom},
      {"checkconfig1", K::CheckConfig1},
      {"checkconfig2", K::CheckConfig2},
      {"checkdeviceid", K::CheckDeviceId},
      {"checkdeviceid ", K::Unrecognized},
      {"s00-3fff", K::WriteLiteral},
      {"s00-3ff", K::Unrecognized},  // seven characters: neither literal nor command
      {"s09", K::CommandOnly},
      {"s0", K::Unrecognized},
      {"s0b0", K::Unrecognized},
      {"wprog", K::WaitProgrammingTime},
      {"wprog ", K::WaitMs},
      {"w25", K::WaitMs},
      {"w", K::WaitMs},
      {"BEGIN", K::Unrecognized},  // activation lower-cases; the interpreter compares exactly
      {"checkflash2", K::Unrecognized},
  };
  // Each text is recognised on its own, and the failure message quotes it between apostrophes so
  // blanks stay visible.
  for (const Case& c : cases) EXPECT_EQ(RecognizeInstruction(c.text).kind, c.kind) << "'" << c.text << "'";
}

// A code is −1 when its two hex digits are missing or not hex. A literal is −1 when its four
// digits are not hex. "s00-3fff" decodes to code 0 and literal 3FFFh.
TEST(RecognizeInstruction, DecodesCodesWordsAndWaits) {
  EXPECT_EQ(RecognizeInstruction("s0a-flash").code, 0x0A);
  EXPECT_EQ(RecognizeInstruction("s-flash").code, -1);
  EXPECT_EQ(RecognizeInstruction("sxy-eeprom").code, -1);
  EXPECT_EQ(RecognizeInstruction("flash=s04").code, 4);
  EXPECT_EQ(RecognizeInstruction("flash=s0").code, -1);
  EXPECT_EQ(RecognizeInstruction("flash=s04zz").code, 4);  // only the two characters after the prefix count
  EXPECT_EQ(RecognizeInstruction("eeprom=sff").code, 0xFF);
  EXPECT_EQ(RecognizeInstruction("config2=s1f").code, 0x1F);
  EXPECT_EQ(RecognizeInstruction("temp=sab").code, 0xAB);
  const Instruction literal = RecognizeInstruction("s00-3fff");
  EXPECT_EQ(literal.code, 0);
  EXPECT_EQ(literal.literal, 0x3FFF);
  EXPECT_EQ(RecognizeInstruction("s00-3g00").literal, -1);
  EXPECT_EQ(RecognizeInstruction("s16").code, 0x16);
  EXPECT_EQ(RecognizeInstruction("s1-").code, -1);
  // A wait takes the number after the w: 7.5 rounds to 8, trailing text such as "ms" is ignored, a
  // bare w gives 0, and a minus sign is kept, so "w-5" gives −5.
  EXPECT_EQ(RecognizeInstruction("w25").waitMs, 25);
  EXPECT_EQ(RecognizeInstruction("w").waitMs, 0);
  EXPECT_EQ(RecognizeInstruction("w 7.5").waitMs, 8);
  EXPECT_EQ(RecognizeInstruction("w10ms").waitMs, 10);
  EXPECT_EQ(RecognizeInstruction("w-5").waitMs, -5);
}

}  // namespace
}  // namespace halvren
