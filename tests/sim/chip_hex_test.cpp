// The simulator's own HEX image: preload, dump, and what it refuses.
#include "chip_hex.h"

#include <gtest/gtest.h>

namespace halvren::sim {
namespace {

// Words 0 and 1, CONFIG1/CONFIG2 at 1000Eh, EEPROM bytes 0 and 1 at 1E000h, as gpasm
// writes them.
const char kImage[] =
    ":020000040000FA\n"
    ":040000003412FF3F78\n"
    ":020000040001F9\n"
    ":04000E00E43FFF1EAE\n"
    ":04E0000012003400D6\n"
    ":00000001FF\n";

TEST(ChipHex, PreloadPlacesEveryAreaAndTheDumpReadsBackTheSame) {
  Chip chip(*FindPart("PIC16F1827"));
  const HexResult result = LoadHexText(kImage, chip);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(chip.flashWord(0), 0x1234);
  EXPECT_EQ(chip.flashWord(1), 0x3FFF);
  EXPECT_EQ(chip.configWord(7), 0x3FE4);
  EXPECT_EQ(chip.configWord(8), 0x1EFF);
  EXPECT_EQ(chip.eepromByte(0), 0x12);
  EXPECT_EQ(chip.eepromByte(1), 0x34);
  EXPECT_EQ(chip.eepromByte(2), 0xFF);

  const std::string dump = DumpHexText(chip);
  EXPECT_NE(dump.find(":04000E00E43FFF1EAE"), std::string::npos) << dump;
  Chip copy(*FindPart("PIC16F1827"));
  ASSERT_TRUE(LoadHexText(dump, copy).ok);
  for (int i = 0; i < 4096; ++i) ASSERT_EQ(copy.flashWord(i), chip.flashWord(i)) << i;
  for (int i = 0; i < 256; ++i) ASSERT_EQ(copy.eepromByte(i), chip.eepromByte(i)) << i;
  EXPECT_EQ(copy.configWord(7), 0x3FE4);
  EXPECT_EQ(copy.configWord(8), 0x1EFF);
}

TEST(ChipHex, RefusesWhatThePartCannotHoldAndBrokenRecords) {
  struct Case {
    const char* part;
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"PIC12F1501", ":020800000000F6\n:00000001FF\n", "outside"},        // word 400h of a 1K part
      {"PIC16F1509", ":020000040001F9\n:02E00000120G0C\n", "digit"},       // not hexadecimal
      {"PIC16F1509", ":020000040001F9\n:02E00000120G0C\n", "line 2"},
      {"PIC16F1509", ":020000040001F9\n:02E00000120000\n", "checksum"},
      {"PIC16F1509", ":020000040001F9\n:03E0000012000C\n", "length"},       // count says 3 bytes
      {"PIC16F1509", "020000040001F9\n", "not an Intel HEX record"},
      {"PIC16F1509", ":020000040001F9\n:02E0000012000C\n", "outside"},      // EEPROM on a part without
      {"PIC16F1827", ":020000040001F9\n:02001200FF3FAE\n", "not a writable"},  // 8009h calibration
  };
  for (const Case& c : cases) {
    Chip chip(*FindPart(c.part));
    const HexResult result = LoadHexText(c.text, chip);
    EXPECT_FALSE(result.ok) << c.text;
    EXPECT_NE(result.error.find(c.error), std::string::npos) << c.text << " -> " << result.error;
  }
}

}  // namespace
}  // namespace halvren::sim
