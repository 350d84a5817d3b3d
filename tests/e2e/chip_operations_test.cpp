// SPDX-License-Identifier: GPL-3.0-or-later
// Every chip operation of the shipped device database, end to end: the engine drives
// halvren-sim through the real QSerialPort on a pseudo-terminal, and the results are
// checked against a gpasm-assembled image, the simulator's dump and srec_cat.
//
// The default run covers one model of each family; HALVREN_E2E_ALL_MODELS=1 runs every
// model (the e2e_all_models target does that).
#include <unistd.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

#include "buffer/hex_commands.h"
#include "buffer/hex_reader.h"
#include "chip_hex.h"
#include "engine_rig.h"
#include "support/fake_settings_store.h"
#include "support/sim_process.h"
#include "shipped_part_test.h"
#include "test_images.h"

namespace halvren::e2e {
namespace {

// One model per family and per write-latch count; every model on request.
std::vector<std::string> ModelsUnderTest() {
  const char* all = std::getenv("HALVREN_E2E_ALL_MODELS");
  if (all && std::string(all) == "1") {
    std::vector<std::string> names;
    for (const DeviceModel& model : ShippedDeviceTable().models) names.push_back(model.name);
    return names;
  }
  return {"PIC16(L)F1826", "PIC12(L)F1840", "PIC16(L)F1933", "PIC12(L)F1501",
          "PIC16(L)F1454", "PIC16(L)F1703", "PIC16(L)F1713", "PIC12(L)F1571"};
}

// "PIC16(L)F1827" -> "PIC16F1827".
std::string TestName(const ::testing::TestParamInfo<std::string>& info) { return PartsForModel(info.param).simPart; }

class ChipOperations : public ShippedPartTest {
 protected:
  void SetUp() override {
    ShippedPartTest::SetUp();
    if (HasFatalFailure()) return;
    std::string error;
    fullImagePath_ = AssembleImage(*part_, parts_.processor, dir(), "full", error, true);
    ASSERT_FALSE(fullImagePath_.empty()) << error;
  }

  // An image as the chip should hold it, read by the simulator's own reader.
  sim::Chip imageChip(const std::string& hexPath) const {
    sim::Chip chip(*part_);
    const sim::HexResult loaded = sim::LoadHexFile(hexPath, chip);
    EXPECT_TRUE(loaded.ok) << loaded.error;
    return chip;
  }

  // imagePath_: code in the first rows, configuration, EEPROM; this one the same up to
  // the last program memory word.
  std::string fullImagePath_;
};

TEST_P(ChipOperations, EraseBlankProgramVerifyReadAndSave) {
  // A chip that is not blank, up to its last word, so the erase has everything to do.
  const std::string dumpPath = path("dump.hex");
  RigOnSimulator onSim(modelNumber_, {"--part", parts_.simPart, "--preload", fullImagePath_, "--dump", dumpPath});
  ASSERT_TRUE(onSim.open());
  EngineRig& rig = onSim.rig;
  ASSERT_NO_FATAL_FAILURE(loadImage(rig, imagePath_));

  ASSERT_TRUE(rig.run(&Engine::StartEraseAll));
  EXPECT_EQ(rig.host.status.rfind("Chip erased. ", 0), 0u) << rig.host.status;
  ASSERT_TRUE(rig.run(&Engine::StartBlankCheck));
  EXPECT_EQ(rig.host.status.rfind("Chip is blank. ", 0), 0u) << rig.host.status;
  EXPECT_TRUE(rig.host.messages.empty()) << rig.host.messages.back().text;

  ASSERT_TRUE(rig.run(&Engine::StartProgramAll));
  EXPECT_EQ(rig.host.status.rfind("Chip programmed. ", 0), 0u) << rig.host.status;
  ASSERT_TRUE(rig.run(&Engine::StartVerify));
  EXPECT_EQ(rig.host.status.rfind("Chip verified. ", 0), 0u) << rig.host.status;
  EXPECT_TRUE(rig.host.messages.empty()) << rig.host.messages.back().text;

  // Read All into an erased buffer gives the image back.
  MemoryBuffer expected = rig.buffer;
  ASSERT_TRUE(rig.run(&Engine::StartReadAll));
  EXPECT_EQ(rig.host.status.rfind("Chip read. ", 0), 0u) << rig.host.status;
  EXPECT_EQ(rig.buffer.flash, expected.flash);
  EXPECT_EQ(rig.buffer.config[1], expected.config[1]);
  EXPECT_EQ(rig.buffer.config[2], expected.config[2]);
  if (part_->eepromBytes > 0) {
    EXPECT_EQ(rig.buffer.eeprom, expected.eeprom);
  }
  EXPECT_FALSE(rig.host.locked);

  // Save Buffer As writes a file that srec_cat reads as the image.
  test::FakeSettingsStore settings;
  std::string lastPath = dir() + "/";
  rig.host.nextSavePath = path("read.hex");
  SaveBufferAsCommand(rig.host, settings, rig.buffer, lastPath);
  sim::Chip saved(*part_);
  std::string error;
  ASSERT_TRUE(ReadWithSrecCat(path("read.hex"), saved, error)) << error;
  std::string difference;
  EXPECT_TRUE(SameContents(imageChip(imagePath_), saved, difference)) << "saved file: " << difference;

  // The chip itself, as the simulator dumps it, holds the image.
  ASSERT_EQ(onSim.sim.stop(), 0);
  sim::Chip dumped(*part_);
  const sim::HexResult loaded = sim::LoadHexFile(dumpPath, dumped);
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_TRUE(SameContents(imageChip(imagePath_), dumped, difference)) << "simulator dump: " << difference;
}

TEST_P(ChipOperations, VerifyReportsTheOneWordThatDiffers) {
  // The chip holds the image with its last program memory word changed.
  sim::Chip chip = imageChip(fullImagePath_);
  const int changed = part_->flashWords - 1;
  chip.setFlashWord(changed, chip.flashWord(changed) ^ 0x0100);
  const std::string preload = path("changed.hex");
  ASSERT_TRUE(sim::DumpHexFile(preload, chip));
  RigOnSimulator onSim(modelNumber_, {"--part", parts_.simPart, "--preload", preload});
  ASSERT_TRUE(onSim.open());
  EngineRig& rig = onSim.rig;
  ASSERT_NO_FATAL_FAILURE(loadImage(rig, fullImagePath_));

  ASSERT_TRUE(rig.run(&Engine::StartVerify));
  EXPECT_EQ(rig.host.status.rfind("Chip verify failed. ", 0), 0u) << rig.host.status;
  ASSERT_EQ(rig.host.messages.size(), 1u);
  char line[128];
  std::snprintf(line, sizeof line, "FLASH Word %04Xh,   %04Xh,   %04Xh,\r\n", changed, chip.flashWord(changed),
                static_cast<unsigned>(rig.buffer.flash[static_cast<std::size_t>(changed)]));
  EXPECT_EQ(rig.host.messages[0].text,
            std::string("Chip verify failed:\r\n\r\nMemory Location,   Read Value,   Expected,\r\n") + line);
  EXPECT_EQ(rig.engine->state().mismatchCount, 1);
  EXPECT_FALSE(rig.host.locked);
}

INSTANTIATE_TEST_SUITE_P(Models, ChipOperations, ::testing::ValuesIn(ModelsUnderTest()), TestName);

}  // namespace
}  // namespace halvren::e2e
