// SPDX-License-Identifier: GPL-3.0-or-later
// The checksum against the worked examples Microchip gives for the PIC16(L)F1827, and
// the parts of the image that must and must not count.
#include "buffer/checksum.h"

#include <gtest/gtest.h>

#include "buffer_test_support.h"

namespace halvren {
namespace {

constexpr ConfigMasks kF1827{0, 0x3FFF, 0x3713, 0x3FFF};
constexpr ConfigMasks kLF1827{0, 0x3FFF, 0x3703, 0x3FFF};

struct Example {
  const char* name;
  ConfigMasks masks;
  bool aaAtBothEnds;  // 00AAh at the first and the last FLASH word
  std::int32_t config1;
  std::array<std::int32_t, 4> userId;
  const char* checksum;
};

TEST(Checksum, GivesMicrochipsWorkedExamples) {
  const Example examples[] = {
      {"blank PIC16F1827", kF1827, false, 0x3FFF, {0x3FFF, 0x3FFF, 0x3FFF, 0x3FFF}, "6712h"},
      {"PIC16LF1827 with 00AAh at both ends", kLF1827, true, 0x3FFF, {0x3FFF, 0x3FFF, 0x3FFF, 0x3FFF}, "E858h"},
      {"blank PIC16F1827, code protected", kF1827, false, 0x3F7F, {0x0006, 0x0007, 0x0001, 0x0002}, "DDA4h"},
      {"PIC16LF1827 with 00AAh at both ends, code protected", kLF1827, true, 0x3F7F, {0x000E, 0x0008, 0x0005, 0x0008},
       "5EDAh"},
  };
  for (const Example& e : examples) {
    SCOPED_TRACE(e.name);
    MemoryBuffer buffer = test::erasedBuffer(4096, 256);
    if (e.aaAtBothEnds) buffer.flash.front() = buffer.flash.back() = 0x00AA;
    buffer.config[1] = e.config1;
    buffer.userId = e.userId;
    buffer.eeprom[0] = 0x12;  // EEPROM never counts
    EXPECT_EQ(checksumText(imageChecksum(buffer, e.masks)), e.checksum);
  }
}

TEST(Checksum, CountsOnlyWhatTheProtectionSettingSelects) {
  MemoryBuffer buffer = test::erasedBuffer(4096, 0);
  const std::uint16_t blank = imageChecksum(buffer, kF1827);
  buffer.userId = {0x3FF1, 0, 0, 0};
  EXPECT_EQ(imageChecksum(buffer, kF1827), blank);  // unprotected: user IDs do not count
  buffer.flash[5] = 0x3FFE;
  EXPECT_EQ(imageChecksum(buffer, kF1827), static_cast<std::uint16_t>(blank - 1));

  buffer.config[1] = 0x3F7F;  // protected: FLASH no longer counts, the IDs' low nibbles do
  const std::uint16_t protectedSum = imageChecksum(buffer, kF1827);
  buffer.flash[6] = 0;
  EXPECT_EQ(imageChecksum(buffer, kF1827), protectedSum);
  EXPECT_EQ(protectedSum, static_cast<std::uint16_t>(0x1000 + 0x3F7F + 0x3713));
}

TEST(Checksum, AddsTheThirdConfigurationWordOfThreeWordModelsOnly) {
  MemoryBuffer two = test::erasedBuffer(2048, 0, 2);
  MemoryBuffer three = test::erasedBuffer(2048, 0, 3);
  two.config[3] = three.config[3] = 0x3FFF;
  const ConfigMasks masks{0, 0x0EE3, 0x3F83, 0x3F7F};
  EXPECT_EQ(imageChecksum(three, masks), static_cast<std::uint16_t>(imageChecksum(two, masks) + 0x3F7F));
}

}  // namespace
}  // namespace halvren
