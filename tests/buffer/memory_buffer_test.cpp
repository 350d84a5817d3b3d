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

}  // namespace
}  // namespace halvren
