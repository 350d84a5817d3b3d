// SPDX-License-Identifier: GPL-3.0-or-later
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

TEST(ChipHex, ThreeWordPartsCarryConfig3AndEveryDumpStatesTheUserIdsAndConfiguration) {
  // User IDs 1-4 and CONFIG1-CONFIG3 of a PIC16F1613, CONFIG3 at 8009h (10012h).
  const char image[] =
      ":020000040001F9\n"
      ":080000000100020003000400EE\n"
      ":06000E00E40F831F5A1FDE\n"
      ":00000001FF\n";
  Chip chip(*FindPart("PIC16F1613"));
  const HexResult result = LoadHexText(image, chip);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(chip.configWord(9), 0x1F5A);
  EXPECT_EQ(chip.configWord(3), 0x0004);
  const std::string dump = DumpHexText(chip);
  EXPECT_NE(dump.find(":06000E00E40F831F5A1FDE"), std::string::npos) << dump;
  EXPECT_NE(dump.find(":080000000100020003000400EE"), std::string::npos) << dump;

  // Erased user IDs and configuration words are written too; a two-word part has no
  // CONFIG3 in its dump and refuses one in a preload (8009h is calibration there).
  const std::string blankThree = DumpHexText(Chip(*FindPart("PIC16LF1619")));
  EXPECT_NE(blankThree.find(":08000000FF3FFF3FFF3FFF3F00"), std::string::npos) << blankThree;
  EXPECT_NE(blankThree.find(":06000E00FF3FFF3FFF3F32"), std::string::npos) << blankThree;
  const std::string blankTwo = DumpHexText(Chip(*FindPart("PIC16F1788")));
  EXPECT_NE(blankTwo.find(":08000000FF3FFF3FFF3FFF3F00"), std::string::npos) << blankTwo;
  EXPECT_NE(blankTwo.find(":04000E00FF3FFF3F72"), std::string::npos) << blankTwo;
  Chip two(*FindPart("PIC16F1788"));
  EXPECT_FALSE(LoadHexText(":020000040001F9\n:020012005A1F73\n:00000001FF\n", two).ok);
  Chip three(*FindPart("PIC12F1612"));
  ASSERT_TRUE(LoadHexText(":020000040001F9\n:020012005A1F73\n:00000001FF\n", three).ok);
  EXPECT_EQ(three.configWord(9), 0x1F5A);
}

TEST(ChipHex, ClassicPartsUseTheClassicMap) {
  // gpasm 1.4.0's output for a PIC16F628A: code, __idlocs 1234h, __config 3F30h, two
  // EEPROM bytes by "de" at 2100h.
  const char image[] =
      ":020000040000FA\n"
      ":040000001230002892\n"
      ":084000000100020003000400AE\n"
      ":02400E00303F41\n"
      ":044200003400560030\n"
      ":00000001FF\n";
  Chip chip(*FindPart("PIC16F628A"));
  const HexResult result = LoadHexText(image, chip);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(chip.flashWord(0), 0x3012);
  EXPECT_EQ(chip.flashWord(1), 0x2800);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(chip.configWord(i), i + 1) << i;
  EXPECT_EQ(chip.configWord(7), 0x3F30);
  EXPECT_EQ(chip.eepromByte(0), 0x34);
  EXPECT_EQ(chip.eepromByte(1), 0x56);
  EXPECT_EQ(chip.eepromByte(2), 0xFF);
  // The dump states the same records, below 64K bytes with no upper address record.
  const std::string dump = DumpHexText(chip);
  for (const char* record : {":1000000012300028FF3F", ":084000000100020003000400AE", ":02400E00303F41"})
    EXPECT_NE(dump.find(record), std::string::npos) << record << "\n" << dump;
  EXPECT_NE(dump.find(":10420000340056"), std::string::npos) << dump;
  EXPECT_EQ(dump.find(":020000040001"), std::string::npos) << dump;
  Chip copy(*FindPart("PIC16F628A"));
  ASSERT_TRUE(LoadHexText(dump, copy).ok);
  EXPECT_EQ(copy.configWord(7), 0x3F30);
  EXPECT_EQ(copy.eepromByte(1), 0x56);

  // Two configuration words at 400Eh/4010h on a PIC16F887; the 12F675's OSCCAL word is
  // program memory and travels with it; 2008h of a one-word part is calibration.
  Chip two(*FindPart("PIC16F887"));
  ASSERT_TRUE(LoadHexText(":04400E00D42FFF3E6E\n:00000001FF\n", two).ok);
  EXPECT_EQ(two.configWord(8), 0x3EFF);
  EXPECT_NE(DumpHexText(two).find(":04400E00D42FFF3E6E"), std::string::npos);
  Chip osccal(*FindPart("PIC12F675"));
  EXPECT_NE(DumpHexText(osccal).find(":1007F000FF3FFF3FFF3FFF3FFF3FFF3FFF3F5434"), std::string::npos)
      << DumpHexText(osccal);
  Chip one(*FindPart("PIC16F690"));
  const HexResult refused = LoadHexText(":024010005A1F35\n:00000001FF\n", one);
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.error.find("not a writable"), std::string::npos) << refused.error;
  // The calibration words follow the configuration words in a classic dump and load back
  // onto a chip holding the same, so that a changed one shows.
  Chip calibrated(*FindPart("PIC16F720"));
  calibrated.setCalibration({0x2345, 0x0123});
  const std::string withCalibration = DumpHexText(calibrated);
  EXPECT_NE(withCalibration.find(":04401200452323011E"), std::string::npos) << withCalibration;
  Chip same(*FindPart("PIC16F720"));
  same.setCalibration({0x2345, 0x0123});
  EXPECT_TRUE(LoadHexText(withCalibration, same).ok);
  Chip other(*FindPart("PIC16F720"));
  other.setCalibration({0x2345, 0x0124});
  const HexResult changed = LoadHexText(withCalibration, other);
  EXPECT_FALSE(changed.ok);
  EXPECT_NE(changed.error.find("word 200Ah is not a writable configuration word: it holds the chip's factory calibration "
                               "0124h, not 0123h"),
            std::string::npos)
      << changed.error;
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
