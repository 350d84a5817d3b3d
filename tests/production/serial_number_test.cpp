// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/serial_number.h"

#include <gtest/gtest.h>

#include "buffer/buffer_test_support.h"
#include "buffer/hex_reader.h"
#include "production/whole_number.h"
#include "support/fake_ui_host.h"

namespace halvren::production {
namespace {

using test::erasedBuffer;

// ReadWholeNumber takes plain decimal, or hex after &H or 0x in either case, up to 32 bits; it
// returns nothing for empty text, signs, blanks on either side, a fraction or comma, a bare
// prefix, hex digits with no prefix, a letter O among the digits, the &O form and values from
// 4294967296 up.
TEST(WholeNumber, TakesDecimalAndHexadecimalAndNothingElse) {
  const struct {
    const char* text;
    std::optional<std::uint32_t> value;
  } cases[] = {
      {"0", 0u},          {"1000", 1000u},       {"&H7F0", 0x7F0u},       {"&hff", 0xFFu},
      {"0x7f0", 0x7F0u},  {"0X10", 0x10u},       {"4294967295", 0xFFFFFFFFu}, {"&HFFFFFFFF", 0xFFFFFFFFu},
      {"", std::nullopt}, {"4294967296", std::nullopt}, {"&H100000000", std::nullopt},
      {"-1", std::nullopt}, {"+1", std::nullopt}, {"1.5", std::nullopt}, {" 1", std::nullopt},
      {"1 ", std::nullopt}, {"0x", std::nullopt}, {"&H", std::nullopt}, {"0x1O0", std::nullopt},
      {"12,5", std::nullopt}, {"7F0", std::nullopt}, {"&O17", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadWholeNumber(c.text), c.value) << "'" << c.text << "'";
}

// The text is MEMORY:ADDRESS:START with an optional fourth STEP; the memory name ignores case,
// each number is read as ReadWholeNumber reads it, the step defaults to 1 and the byte count
// always starts at kDefaultSerialBytes.
TEST(SerialPlanText, ReadsPlaceStartAndStep) {
  const struct {
    const char* text;
    SerialMemory memory;
    std::uint32_t address, start, step;
  } cases[] = {
      {"flash:0x7F0:1000", SerialMemory::Flash, 0x7F0, 1000, 1},
      {"FLASH:&H10:0:&H100", SerialMemory::Flash, 0x10, 0, 0x100},
      {"eeprom:16:4294967295:2", SerialMemory::Eeprom, 16, 0xFFFFFFFF, 2},
      {"EEPROM:0:5", SerialMemory::Eeprom, 0, 5, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ParsedSerialPlan parsed = ParseSerialPlan(c.text);
    ASSERT_TRUE(parsed.plan) << parsed.error;
    EXPECT_EQ(parsed.plan->memory, c.memory);
    EXPECT_EQ(parsed.plan->address, c.address);
    EXPECT_EQ(parsed.plan->start, c.start);
    EXPECT_EQ(parsed.plan->step, c.step);
    EXPECT_EQ(parsed.plan->bytes, kDefaultSerialBytes);
  }
}

// Each refusal must contain the listed reason; fewer than three or more than four fields fail the
// shape check, a bad field is quoted in the message, and a step of 0 is refused by itself.
TEST(SerialPlanText, RefusesWhatIsNotAPlanAndSaysWhy) {
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"", "is not PLACE:START[:STEP]"},
      {"flash:0x10", "is not PLACE:START[:STEP]"},
      {"flash:1:2:3:4", "is not PLACE:START[:STEP]"},
      {"rom:1:2", "'rom' is neither flash nor eeprom"},
      {"flash::1000", "the address '' is not a whole number"},
      {"flash:7F0:1000", "the address '7F0' is not a whole number"},
      {"flash:0x10:-1", "the first serial number '-1'"},
      {"eeprom:0:4294967296", "the first serial number '4294967296'"},
      {"flash:0x10:1:x", "the step 'x'"},
      {"flash:0x10:1:0", "a step of 0"},
  };
  for (const auto& c : cases) {
    const ParsedSerialPlan parsed = ParseSerialPlan(c.text);
    EXPECT_FALSE(parsed.plan) << c.text;
    EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << c.text << ": " << parsed.error;
  }
}

// The byte count is a single value from 1 to 4; SerialFits holds when the number is below 256 to
// the power of the byte count, e.g. 255 fits one byte and 256 does not, and it takes 0x100000000,
// so its number is wider than 32 bits.
TEST(SerialPlanText, ByteCountIsOneToFour) {
  EXPECT_EQ(ParseSerialBytes("1"), 1);
  EXPECT_EQ(ParseSerialBytes("4"), 4);
  for (const char* bad : {"0", "5", "", "2x", "-1"}) EXPECT_EQ(ParseSerialBytes(bad), std::nullopt) << bad;
  EXPECT_TRUE(SerialFits(255, 1));
  EXPECT_FALSE(SerialFits(256, 1));
  EXPECT_TRUE(SerialFits(0xFFFFFF, 3));
  EXPECT_FALSE(SerialFits(0x1000000, 3));
  EXPECT_TRUE(SerialFits(0xFFFFFFFF, 4));
  EXPECT_FALSE(SerialFits(0x100000000, 4));
}

// Builds a plan with the given place and size; the step keeps whatever SerialPlan gives it.
SerialPlan plan(SerialMemory memory, std::uint32_t address, int bytes, std::uint32_t start = 1000) {
  SerialPlan p;
  p.memory = memory;
  p.address = address;
  p.bytes = bytes;
  p.start = start;
  return p;
}

TEST(SerialPlace, AcceptsBlankWordsAndRetlwPlaceholdersOnly) {
  // 2048 flash words and 256 EEPROM bytes, all erased.
  MemoryBuffer image = erasedBuffer(2048, 256);
  image.flash[0x100] = 0x3400;  // retlw 0
  image.flash[0x101] = 0x34FF;  // retlw 0xFF
  image.flash[0x102] = 0x3FFF;
  image.flash[0x103] = 0x3455;
  // Words of the form 34xxh (retlw with any literal) and the erased 3FFFh are accepted as places
  // for serial bytes.
  EXPECT_EQ(CheckSerialPlan(plan(SerialMemory::Flash, 0x100, 4), image), "");

  // Each of these is neither 34xxh nor 3FFFh, so the refusal names word 0102h and quotes its value
  // in hex.
  for (const std::int32_t word : {0x0000, 0x3000, 0x3500, 0x2FFF, 0x3FFE}) {
    image.flash[0x102] = word;
    const std::string refusal = CheckSerialPlan(plan(SerialMemory::Flash, 0x100, 4), image);
    EXPECT_NE(refusal.find("FLASH word 0102h"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find(hex4h(word)), std::string::npos) << refusal;
  }
  // Two bytes stop short of the word at fault.
  EXPECT_EQ(CheckSerialPlan(plan(SerialMemory::Flash, 0x100, 2), image), "");
}

TEST(SerialPlace, RefusesAPlaceThatRunsPastTheMemoryNamingTheAddress) {
  const MemoryBuffer image = erasedBuffer(2048, 256);
  // 7FCh plus four words ends exactly at 7FFh, the last of 2048; starting at 7FDh needs 800h, and
  // the refusal names both the plan's address and the first missing word.
  EXPECT_EQ(CheckSerialPlan(plan(SerialMemory::Flash, 0x7FC, 4), image), "");
  std::string refusal = CheckSerialPlan(plan(SerialMemory::Flash, 0x7FD, 4), image);
  EXPECT_NE(refusal.find("flash:07FDh"), std::string::npos) << refusal;
  EXPECT_NE(refusal.find("FLASH word 0800h"), std::string::npos) << refusal;
  // FFFFFFFFh is reported as past the end itself; the second byte does not wrap round to word 0.
  refusal = CheckSerialPlan(plan(SerialMemory::Flash, 0xFFFFFFFF, 2, 7), image);
  EXPECT_NE(refusal.find("flash:FFFFFFFFh needs FLASH word FFFFFFFFh, past the end"), std::string::npos) << refusal;
  // Addresses above FFFFh are printed with as many hex digits as they need.
  refusal = CheckSerialPlan(plan(SerialMemory::Flash, 0x10000, 1, 7), image);
  EXPECT_NE(refusal.find("FLASH word 10000h"), std::string::npos) << refusal;

  // FEh and FFh are the last two of 256 EEPROM bytes; a third byte would need 0100h.
  EXPECT_EQ(CheckSerialPlan(plan(SerialMemory::Eeprom, 0xFE, 2), image), "");
  refusal = CheckSerialPlan(plan(SerialMemory::Eeprom, 0xFE, 3), image);
  EXPECT_NE(refusal.find("EEPROM address 0100h"), std::string::npos) << refusal;

  // With no EEPROM in the buffer any EEPROM plan is refused.
  const MemoryBuffer noEeprom = erasedBuffer(8192, 0);
  refusal = CheckSerialPlan(plan(SerialMemory::Eeprom, 0, 1, 7), noEeprom);
  EXPECT_NE(refusal.find("the model has none"), std::string::npos) << refusal;
}

TEST(SerialPlace, RefusesEepromBytesThatAreNotBlankAndAStartThatDoesNotFit) {
  MemoryBuffer image = erasedBuffer(2048, 256);
  // Only FFh counts as blank in EEPROM; the refusal names the non-blank address and its value.
  image.eeprom[0x12] = 0x00;
  std::string refusal = CheckSerialPlan(plan(SerialMemory::Eeprom, 0x10, 4), image);
  EXPECT_NE(refusal.find("EEPROM address 0012h"), std::string::npos) << refusal;
  EXPECT_NE(refusal.find("00h"), std::string::npos) << refusal;

  // The start must fit the byte count even when the place is fine: 256 needs two bytes, 255 fits
  // in one.
  refusal = CheckSerialPlan(plan(SerialMemory::Flash, 0, 1, 256), image);
  EXPECT_NE(refusal.find("256 does not fit in 1 byte"), std::string::npos) << refusal;
  EXPECT_EQ(CheckSerialPlan(plan(SerialMemory::Flash, 0, 1, 255), image), "");
}

// ImageWithSerial returns a new buffer and leaves its argument unchanged.
TEST(SerialImage, PutsTheBytesLeastSignificantFirstIntoACopy) {
  MemoryBuffer image = erasedBuffer(2048, 256);
  image.flash[0x100] = 0x3400;
  image.flash[0xFF] = 0x0123;
  image.flash[0x104] = 0x0456;
  image.eeprom[0x10] = 0x77;
  const MemoryBuffer before = image;

  // 12345678h splits least significant byte first into 78h, 56h, 34h, 12h, each becoming a retlw
  // word 34xxh; words 0FFh and 104h on either side keep their values.
  const MemoryBuffer flash = ImageWithSerial(image, plan(SerialMemory::Flash, 0x100, 4), 0x12345678);
  EXPECT_EQ(image.flash, before.flash);
  const std::vector<std::int32_t> words(flash.flash.begin() + 0xFF, flash.flash.begin() + 0x105);
  EXPECT_EQ(words, (std::vector<std::int32_t>{0x0123, 0x3478, 0x3456, 0x3434, 0x3412, 0x0456}));
  EXPECT_EQ(flash.eeprom, before.eeprom);

  // 1001 is 3E9h, so two bytes give 34E9h then 3403h, and the third word stays erased.
  const MemoryBuffer two = ImageWithSerial(image, plan(SerialMemory::Flash, 0x100, 2), 1001);
  EXPECT_EQ(two.flash[0x100], 0x34E9);
  EXPECT_EQ(two.flash[0x101], 0x3403);
  EXPECT_EQ(two.flash[0x102], kErasedFlashWord);

  // In EEPROM the bytes go in raw: ABCDEFh at 11h gives EFh, CDh, ABh, leaving 77h at 10h and the
  // erased byte at 14h untouched.
  const MemoryBuffer eeprom = ImageWithSerial(image, plan(SerialMemory::Eeprom, 0x11, 3), 0xABCDEF);
  EXPECT_EQ(eeprom.flash, before.flash);
  const std::vector<std::int32_t> bytes(eeprom.eeprom.begin() + 0x10, eeprom.eeprom.begin() + 0x15);
  EXPECT_EQ(bytes, (std::vector<std::int32_t>{0x77, 0xEF, 0xCD, 0xAB, 0xFF}));
}

// The words a serial number becomes are the ones gpasm assembles for a RETLW table, and
// the placeholders such a program reserves with "retlw 0" are accepted.
TEST(SerialImage, MatchesTheRetlwTableGpasmAssembles) {
  test::TempFolder folder;
  // Assembles a small program with gpasm, which must be on the PATH: a goto at address 0 and the
  // given table at 0200h; the HEX file is then loaded into an erased 4096-word image.
  const auto assemble = [&](const std::string& name, const std::string& table) {
    test::writeFile(folder.file(name + ".asm"), "        processor 16f1827\n        org 0x0000\n"
                                                "        goto 0x0010\n        org 0x0200\n" + table + "        end\n");
    const test::CommandResult run = test::runIn(folder, "gpasm -o " + name + ".hex " + name + ".asm");
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    MemoryBuffer image = erasedBuffer(4096, 256);
    test::FakeUiHost ui;
    EXPECT_TRUE(readHexFile(folder.file(name + ".hex"), image, ui));
    return image;
  };
  const MemoryBuffer placeholders = assemble("placeholders", "        retlw 0\n        retlw 0\n        retlw 0\n");
  // 1002 is 3EAh, so three bytes are EAh, 03h, 00h, the same literals assembled here.
  const MemoryBuffer numbered = assemble("numbered", "        retlw 0xEA\n        retlw 0x03\n        retlw 0x00\n");

  SerialPlan p = plan(SerialMemory::Flash, 0x200, 3);
  // The retlw 0 placeholders pass the check, so the serial can be stamped into them.
  ASSERT_EQ(CheckSerialPlan(p, placeholders), "");
  EXPECT_EQ(ImageWithSerial(placeholders, p, 1002).flash, numbered.flash);
}

}  // namespace
}  // namespace halvren::production
