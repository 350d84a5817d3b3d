// SPDX-License-Identifier: GPL-3.0-or-later
// The user IDs and the third configuration word end to end: the shipped algorithms drive
// halvren-sim over the real serial port, and every new instruction (the user ID block
// and loop, their write, read, verify and blank check, and the same for CONFIG3) shows
// in what the chip holds, what Read All brings back and what the reports name.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "buffer/hex_reader.h"
#include "buffer/hex_writer.h"
#include "engine_rig.h"
#include "support/sim_process.h"

namespace halvren::e2e {
namespace {

bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// A HEX image of a few code words, the user IDs and the configuration words.
std::string imageText(const std::array<std::int32_t, 4>& ids, const std::vector<std::int32_t>& config) {
  MemoryBuffer image;
  image.flashSize = 16;
  image.configWords = static_cast<std::int32_t>(config.size());
  image.configErased = {0, 0x3FFF, 0x3FFF, 0x3FFF};
  resetBuffer(image);
  image.flash[0] = 0x3012;
  image.flash[1] = 0x2805;
  image.userId = ids;
  for (std::size_t i = 0; i < config.size(); ++i) image.config[i + 1] = config[i];
  return hexFileText(image);
}

class MemoryWordsOnSimulator : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
  std::string path(const std::string& name) const { return folder_.path().toStdString() + "/" + name; }
  static std::string report(const EngineRig& rig) {
    return rig.host.messages.empty() ? std::string() : rig.host.messages.back().text;
  }
  // The words the simulator's dump holds, through the application's own reader.
  MemoryBuffer dumped(const EngineRig& rig, const std::string& dumpPath) {
    MemoryBuffer chip = rig.buffer;
    resetBuffer(chip);
    test::FakeUiHost ui;
    EXPECT_TRUE(readHexFile(dumpPath, chip, ui));
    return chip;
  }
  QTemporaryDir folder_;
};

TEST_F(MemoryWordsOnSimulator, TwoWordModelProgramsReadsVerifiesAndBlankChecksItsUserIds) {
  const std::string dumpPath = path("dump.hex");
  test::SimProcess sim({"--part", "PIC16F1827", "--dump", dumpPath});
  ASSERT_TRUE(sim.ok());
  EngineRig rig(ShippedDeviceTable(), ModelNumber(ShippedDeviceTable(), "PIC16(L)F1827"));
  ASSERT_TRUE(rig.open(sim.devicePath()));
  // CONFIG2 with 0 in its unimplemented bits 11, 7-5 and 3-2, which the chip reads as 1.
  const std::array<std::int32_t, 4> ids{0x0001, 0x0002, 0x2ABC, 0x3FFE};
  ASSERT_TRUE(readHexText(imageText(ids, {0x3FE4, 0x1713}), rig.buffer, rig.host));

  rig.engine->setVerifyAfterProgramming(true);
  ASSERT_TRUE(rig.run(&Engine::StartProgramAll));
  EXPECT_TRUE(startsWith(rig.host.status, "Chip programmed and verified. ")) << rig.host.status << report(rig);

  // checkblankuserid: the programmed IDs are not blank.
  ASSERT_TRUE(rig.run(&Engine::StartBlankCheck));
  EXPECT_NE(report(rig).find("User ID 8000h,   0001h,   3FFFh,\r\n"), std::string::npos) << report(rig);
  EXPECT_NE(report(rig).find("User ID 8003h,   3FFEh,   3FFFh,\r\n"), std::string::npos) << report(rig);

  // checkuserid: one ID differs from the buffer; the report names it.
  rig.buffer.userId[2] = 0x2ABD;
  rig.host.messages.clear();
  ASSERT_TRUE(rig.run(&Engine::StartVerify));
  EXPECT_TRUE(startsWith(rig.host.status, "Chip verify failed. ")) << rig.host.status;
  EXPECT_EQ(report(rig),
            "Chip verify failed:\r\n\r\nMemory Location,   Read Value,   Expected,\r\n"
            "User ID 8002h,   2ABCh,   2ABDh,\r\n");

  // userid=s04: Read All brings the IDs back, and the saved file holds them at 8000h.
  ASSERT_TRUE(rig.run(&Engine::StartReadAll));
  EXPECT_EQ(rig.buffer.userId, ids);
  EXPECT_EQ(rig.buffer.config[1], 0x3FE4);
  EXPECT_EQ(rig.buffer.config[2], 0x1FFF);  // as the chip reads it
  ASSERT_TRUE(writeHexFile(path("read.hex"), rig.buffer).ok);
  MemoryBuffer saved = rig.buffer;
  resetBuffer(saved);
  test::FakeUiHost ui;
  ASSERT_TRUE(readHexFile(path("read.hex"), saved, ui));
  EXPECT_EQ(saved.userId, ids);
  EXPECT_EQ(saved.config, rig.buffer.config);

  // The erase clears the user IDs: the chip is blank again, user IDs included.
  ASSERT_TRUE(rig.run(&Engine::StartEraseAll));
  rig.host.messages.clear();
  ASSERT_TRUE(rig.run(&Engine::StartBlankCheck));
  EXPECT_TRUE(startsWith(rig.host.status, "Chip is blank. ")) << rig.host.status << report(rig);

  // An image without user IDs leaves them erased on the chip.
  resetBuffer(rig.buffer);
  ASSERT_TRUE(readHexText(imageText({0x3FFF, 0x3FFF, 0x3FFF, 0x3FFF}, {0x3FE4, 0x3FFF}), rig.buffer, rig.host));
  ASSERT_TRUE(rig.run(&Engine::StartProgramAll));
  EXPECT_TRUE(startsWith(rig.host.status, "Chip programmed and verified. ")) << rig.host.status << report(rig);
  ASSERT_EQ(sim.stop(), 0);
  const MemoryBuffer chip = dumped(rig, dumpPath);
  EXPECT_TRUE(userIdsErased(chip));
  EXPECT_EQ(chip.flash[1], 0x2805);
}

TEST_F(MemoryWordsOnSimulator, ThreeWordModelProgramsReadsVerifiesAndBlankChecksItsThirdWord) {
  const std::string dumpPath = path("dump.hex");
  test::SimProcess sim({"--part", "PIC16F1613", "--dump", dumpPath});
  ASSERT_TRUE(sim.ok());
  EngineRig rig(ShippedDeviceTable(), ModelNumber(ShippedDeviceTable(), "PIC16(L)F1613"));
  ASSERT_EQ(rig.buffer.configWords, 3);
  ASSERT_TRUE(rig.open(sim.devicePath()));
  const std::array<std::int32_t, 4> ids{0x0005, 0x000A, 0x0000, 0x000C};
  ASSERT_TRUE(readHexText(imageText(ids, {0x3FE4, 0x3F83, 0x2C5A}), rig.buffer, rig.host));
  ASSERT_EQ(rig.buffer.config[3], 0x2C5A);

  rig.engine->setVerifyAfterProgramming(true);
  ASSERT_TRUE(rig.run(&Engine::StartProgramAll));
  EXPECT_TRUE(startsWith(rig.host.status, "Chip programmed and verified. ")) << rig.host.status << report(rig);

  // checkconfig3: a third word that differs on an implemented bit is named.
  rig.buffer.config[3] = 0x2C5B;
  rig.host.messages.clear();
  ASSERT_TRUE(rig.run(&Engine::StartVerify));
  EXPECT_EQ(report(rig),
            "Chip verify failed:\r\n\r\nMemory Location,   Read Value,   Expected,\r\n"
            "CONF Word 8009h,   2C5Ah,   2C5Bh,\r\n");

  // config3=s04: Read All and the saved file carry the word at 8009h.
  ASSERT_TRUE(rig.run(&Engine::StartReadAll));
  EXPECT_EQ(rig.buffer.config[3], 0x2C5A);
  EXPECT_EQ(rig.buffer.userId, ids);
  ASSERT_TRUE(writeHexFile(path("read.hex"), rig.buffer).ok);
  MemoryBuffer saved = rig.buffer;
  resetBuffer(saved);
  test::FakeUiHost ui;
  ASSERT_TRUE(readHexFile(path("read.hex"), saved, ui));
  EXPECT_EQ(saved.config[3], 0x2C5A);
  EXPECT_EQ(saved.userId, ids);

  // checkblankconfig3: not blank before the erase, blank after it.
  rig.host.messages.clear();
  ASSERT_TRUE(rig.run(&Engine::StartBlankCheck));
  EXPECT_NE(report(rig).find("CONF Word 8009h,   2C5Ah,   3FFFh,\r\n"), std::string::npos) << report(rig);
  ASSERT_TRUE(rig.run(&Engine::StartEraseAll));
  rig.host.messages.clear();
  ASSERT_TRUE(rig.run(&Engine::StartBlankCheck));
  EXPECT_TRUE(startsWith(rig.host.status, "Chip is blank. ")) << rig.host.status << report(rig);
  ASSERT_EQ(sim.stop(), 0);
  EXPECT_EQ(dumped(rig, dumpPath).config[3], 0x3FFF);
}

}  // namespace
}  // namespace halvren::e2e
