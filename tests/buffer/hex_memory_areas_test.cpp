// SPDX-License-Identifier: GPL-3.0-or-later
// The user IDs at 8000h-8003h and the third configuration word at 8009h through the
// writer and back through the reader, next to images that have neither.
#include <gtest/gtest.h>

#include "buffer/hex_reader.h"
#include "buffer/hex_writer.h"
#include "buffer_test_support.h"
#include "support/fake_ui_host.h"

namespace halvren {
namespace {

using test::erasedBuffer;
using test::record;

// One image sent through hexFileText and back through readHexText, with the exact text the writer
// must give.
struct RoundTrip {
  const char* name;
  std::int32_t configWords;
  std::array<std::int32_t, 4> userId;
  std::array<std::int32_t, 4> config;
  std::string expectedText;  // the whole file the writer must produce
};

// A type 04 record with upper address 0001: byte addresses after it are 10000h and up, which are
// words 8000h and up.
const std::string kConfigAddress = ":020000040001F9\r\n";
const std::string kEnd = ":00000001FF\r\n";
const std::array<std::int32_t, 4> kNoIds{0x3FFF, 0x3FFF, 0x3FFF, 0x3FFF};

// The user ID record appears only when some ID differs from 3FFFh, and then it holds all four. The
// configuration record holds two or three words, by model.
TEST(HexMemoryAreas, RoundTripsUserIdsAndTwoOrThreeConfigurationWords) {
  const RoundTrip cases[] = {
      {"two words, no user IDs: the file as it always was", 2, kNoIds, {0, 0x3FFF, 0x3FFF, 0x3FFF},
       kConfigAddress + ":04000E00FF3FFF3F72\r\n" + kEnd},
      {"two words and user IDs", 2, {0x0006, 0x0007, 0x0001, 0x0002}, {0, 0x3F7F, 0x3FFF, 0x3FFF},
       kConfigAddress + record("080000000600070001000200") + "\r\n" + record("04000E007F3FFF3F") + "\r\n" + kEnd},
      {"one user ID set, the rest erased", 2, {0x3FFF, 0x3FFF, 0x3FFF, 0x0000}, {0, 0x3FFF, 0x3FFF, 0x3FFF},
       kConfigAddress + record("08000000FF3FFF3FFF3F0000") + "\r\n" + ":04000E00FF3FFF3F72\r\n" + kEnd},
      {"three words, no user IDs", 3, kNoIds, {0, 0x0EE3, 0x3F83, 0x3F7F},
       kConfigAddress + record("06000E00E30E833F7F3F") + "\r\n" + kEnd},
      {"three words and user IDs", 3, {0x3ABC, 0x0000, 0x1234, 0x3FFF}, {0, 0x3EE7, 0x3F87, 0x1234},
       kConfigAddress + record("08000000BC3A00003412FF3F") + "\r\n" + record("06000E00E73E873F3412") + "\r\n" + kEnd},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryBuffer saved = erasedBuffer(2048, 0, c.configWords);
    saved.userId = c.userId;
    saved.config = c.config;
    const std::string text = hexFileText(saved);
    EXPECT_EQ(text, c.expectedText);

    MemoryBuffer loaded = erasedBuffer(2048, 0, c.configWords);
    loaded.userId = {1, 2, 3, 4};  // the reader stores what the file holds, it does not erase
    loaded.config = {0, 0, 0, 0};
    test::FakeUiHost ui;
    ASSERT_TRUE(readHexText(text, loaded, ui));
    EXPECT_TRUE(ui.messages.empty());
    // Erased IDs are not written, so the reader finds none and the values 1 to 4 set beforehand
    // stay.
    if (userIdsErased(saved)) {
      EXPECT_EQ(loaded.userId, (std::array<std::int32_t, 4>{1, 2, 3, 4}));
    } else {
      EXPECT_EQ(loaded.userId, saved.userId);
    }
    // Configuration words are indexed from 1, and only the model's count of them is compared.
    for (int i = 1; i <= c.configWords; ++i) EXPECT_EQ(loaded.config[static_cast<std::size_t>(i)], saved.config[static_cast<std::size_t>(i)]) << i;
  }
}

TEST(HexMemoryAreas, ReaderKeepsTheFourteenBitsOfAUserId) {
  MemoryBuffer buffer = erasedBuffer(2048, 256);
  buffer.userId = {0, 0, 0, 0};
  test::FakeUiHost ui;
  // Byte address 10002h is word 8001h. Its 7FFFh keeps the low 14 bits, 3FFFh, and D234h gives
  // 1234h. IDs 0 and 3 are not in the file and stay 0.
  ASSERT_TRUE(readHexText(kConfigAddress + record("04000200FF7F34D2") + "\r\n" + kEnd, buffer, ui));
  EXPECT_EQ(buffer.userId, (std::array<std::int32_t, 4>{0, 0x3FFF, 0x1234, 0}));
  EXPECT_TRUE(ui.messages.empty());
}

TEST(HexMemoryAreas, AWordAt8009hBelongsOnlyToThreeWordModels) {
  // The data start at byte address 1000Eh: words 8007h, 8008h and 8009h, the last of them 155Ah.
  const std::string text = kConfigAddress + record("06000E00FF3FFF3F5A15") + "\r\n" + kEnd;
  MemoryBuffer three = erasedBuffer(2048, 0, 3);
  test::FakeUiHost ui;
  ASSERT_TRUE(readHexText(text, three, ui));
  EXPECT_EQ(three.config[3], 0x155A);
  EXPECT_TRUE(ui.messages.empty());

  MemoryBuffer two = erasedBuffer(2048, 0, 2);
  // A two-word model still accepts the file but lists 8009h as out of range. ui is reused; the
  // first read added no message to it.
  ASSERT_TRUE(readHexText(text, two, ui));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].text.find("There are data for 1 addresses out of range:\r\n8009."), std::string::npos)
      << ui.messages[0].text;
}

TEST(HexMemoryAreas, ResetErasesUserIdsAndEveryConfigurationWord) {
  MemoryBuffer buffer = erasedBuffer(16, 0, 3);
  buffer.userId = {1, 2, 3, 4};
  buffer.config = {0, 5, 6, 7};
  // resetBuffer copies configErased into all three words. Distinct values show that each word is
  // taken from its own slot.
  buffer.configErased = {0, 0x3FFF, 0x3FFE, 0x3F7F};
  resetBuffer(buffer);
  EXPECT_TRUE(userIdsErased(buffer));
  EXPECT_EQ(buffer.config, (std::array<std::int32_t, 4>{0, 0x3FFF, 0x3FFE, 0x3F7F}));
}

}  // namespace
}  // namespace halvren
