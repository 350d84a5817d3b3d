// SPDX-License-Identifier: GPL-3.0-or-later
#include "buffer/memory_buffer.h"

#include <gtest/gtest.h>

#include "buffer/hex_text.h"

namespace halvren {
namespace {

TEST(MemoryBuffer, ResetErasesEveryCellAtTheModelsSizes) {
  MemoryBuffer buffer;
  buffer.flashSize = 2048;
  buffer.eepromSize = 256;
  buffer.configErased = {0, 0x3FFF, 0x1EFF};
  buffer.flash.assign(10, 0);
  buffer.config = {5, 1, 2};
  buffer.wordsLoaded = 42;
  resetBuffer(buffer);
  EXPECT_EQ(buffer.flash, std::vector<std::int32_t>(2048, 0x3FFF));
  EXPECT_EQ(buffer.eeprom, std::vector<std::int32_t>(256, 0xFF));
  EXPECT_EQ(buffer.config[1], 0x3FFF);
  EXPECT_EQ(buffer.config[2], 0x1EFF);
  EXPECT_EQ(buffer.wordsLoaded, 42);
  EXPECT_EQ(flashWordsInUse(buffer), 2048);
  EXPECT_EQ(eepromBytesInUse(buffer), 256);
}

TEST(MemoryBuffer, SizesOfZeroOrLessKeepOneHiddenErasedCell) {
  for (const std::int32_t size : {0, -1, -2147483647 - 1}) {
    MemoryBuffer buffer;
    buffer.flashSize = size;
    buffer.eepromSize = size;
    buffer.configErased = {0, -1, -1};  // an unusable "configerased" entry
    resetBuffer(buffer);
    EXPECT_EQ(buffer.flash, std::vector<std::int32_t>{0x3FFF}) << size;
    EXPECT_EQ(buffer.eeprom, std::vector<std::int32_t>{0xFF}) << size;
    EXPECT_EQ(flashWordsInUse(buffer), 0) << size;
    EXPECT_EQ(eepromBytesInUse(buffer), 0) << size;
    EXPECT_EQ(hex4(buffer.config[1]), "FFFF");
  }
}

// Where the programming loops and the HEX writer stop: the last programmed cell among
// those in use, never past the model's size nor past the array when the two disagree.
TEST(MemoryBuffer, LastProgrammedCellLooksOnlyAtTheCellsInUse) {
  struct Case {
    const char* what;
    std::int32_t size;  // the model's size
    std::size_t cells;  // the array's length
    std::vector<std::size_t> programmed;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"all erased", 8, 8, {}, -1},
      {"the highest of several", 8, 8, {0, 3}, 3},
      {"the last cell", 8, 8, {7}, 7},
      {"size lowered without a reset", 4, 8, {1, 6}, 1},
      {"data only above a lowered size", 4, 8, {5}, -1},
      {"size raised without a reset", 100000, 8, {2, 7}, 7},
      {"size 0, hidden cell changed", 0, 1, {0}, -1},
      {"negative size", -5, 1, {0}, -1},
      {"lowest size", -2147483647 - 1, 1, {0}, -1},
  };
  for (const Case& c : cases) {
    MemoryBuffer buffer;
    buffer.flashSize = c.size;
    buffer.eepromSize = c.size;
    buffer.flash.assign(c.cells, kErasedFlashWord);
    buffer.eeprom.assign(c.cells, kErasedEepromByte);
    // Each memory's programmed value is the other's erased one, so a mixed-up erased
    // value shows.
    for (const std::size_t i : c.programmed) {
      buffer.flash[i] = kErasedEepromByte;
      buffer.eeprom[i] = 0;
    }
    EXPECT_EQ(lastProgrammedFlashWord(buffer), c.expected) << c.what;
    EXPECT_EQ(lastProgrammedEepromByte(buffer), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace halvren
