// SPDX-License-Identifier: GPL-3.0-or-later
// The device ID check end to end, one model per family: the engine drives halvren-sim
// through QSerialPort, with the selected model's chip, another chip, an LF part and an
// empty socket, and Detect finds the model.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "buffer/hex_reader.h"
#include "chip_hex.h"
#include "devices/device_ids.h"
#include "devices/model_restore.h"
#include "engine_rig.h"
#include "support/fake_settings_store.h"
#include "support/sim_process.h"
#include "support/test_files.h"
#include "shipped_part_test.h"
#include "test_images.h"

namespace halvren::e2e {
namespace {

using test::FileText;

// Pairs one of the engine's starters with the title it puts in its status text, so a test can
// match "… <title> aborted." for each of them.
struct Operation {
  void (Engine::*start)();
  const char* title;
};
// The five operations that touch the chip's memory. Each is run in turn against a foreign chip,
// and every one must refuse it.
const Operation kOperations[] = {{&Engine::StartProgramAll, "Program All"},
                                 {&Engine::StartReadAll, "Read All"},
                                 {&Engine::StartEraseAll, "Erase All"},
                                 {&Engine::StartBlankCheck, "Blank Check"},
                                 {&Engine::StartVerify, "Verify"}};

// Each instance takes a model name from the shipped device file. loadImage fills the rig's buffer
// from the fixture's image file through the base class, so every run programs or compares the same
// image.
class DeviceCheck : public ShippedPartTest {
 protected:
  void loadImage(EngineRig& rig) { ShippedPartTest::loadImage(rig, imagePath_); }
};

// The LF variant of the chip is in the socket. The model still accepts it, and the found-part text
// naming the LF part appears in the status history.
TEST_P(DeviceCheck, TheLfPartProgramsAndVerifiesAndShowsWhatWasFound) {
  const std::string lfPart = PartName(GetParam(), IdMatch::LF);
  ASSERT_NE(sim::FindPart(lfPart), nullptr) << lfPart;
  RigOnSimulator onSim(modelNumber_, {"--part", lfPart});
  ASSERT_TRUE(onSim.open());
  EngineRig& rig = onSim.rig;
  ASSERT_NO_FATAL_FAILURE(loadImage(rig));

  ASSERT_TRUE(rig.run(&Engine::StartProgramAll));
  EXPECT_EQ(rig.host.status.rfind("Chip programmed. ", 0), 0u) << rig.host.status;
  const DeviceIds& ids = rig.model.deviceIds;
  const std::string found = FoundPartText(GetParam(), ids, IdMatch::LF, sim::FindPart(lfPart)->deviceId);
  EXPECT_NE(found.find(lfPart), std::string::npos);
  const auto& history = rig.host.statusHistory;
  const auto at = std::find(history.begin(), history.end(), found);
  ASSERT_NE(at, history.end()) << found;
  // Shown right after the start text, until the first progress text.
  EXPECT_EQ(at - history.begin(), 1);
  ASSERT_TRUE(rig.run(&Engine::StartVerify));
  EXPECT_EQ(rig.host.status.rfind("Chip verified. ", 0), 0u) << rig.host.status;
  // The message text after << is only evaluated when the check fails, so back() is never called on
  // an empty list.
  EXPECT_TRUE(rig.host.messages.empty()) << rig.host.messages.back().text;
}

TEST_P(DeviceCheck, AnotherChipAbortsEveryOperationAndKeepsItsContents) {
  // A chip of another model, with a program in it, that none of the five may change.
  const char* otherName = GetParam() == "PIC16(L)F1827" ? "PIC12F1822" : "PIC16F1827";
  // The foreign chip must differ from the model under test. For the PIC16(L)F1827 model a
  // PIC12F1822 is used; every other model gets a PIC16F1827.
  const sim::PartInfo* other = sim::FindPart(otherName);
  ASSERT_NE(other, nullptr);
  sim::Chip chip(*other);
  // Sixty-four distinct words (3000h, 3001h, …), so any erase or write by an operation shows up in
  // the simulator's dump.
  for (int i = 0; i < 64; ++i) chip.setFlashWord(i, static_cast<std::uint16_t>(0x3000 + i));
  const std::string preload = path("other.hex");
  const std::string dump = path("dump.hex");
  ASSERT_TRUE(sim::DumpHexFile(preload, chip));
  RigOnSimulator onSim(modelNumber_, {"--part", otherName, "--preload", preload, "--dump", dump});
  ASSERT_TRUE(onSim.open());
  EngineRig& rig = onSim.rig;
  // All five operations share one simulator session. The buffer is reloaded and the messages
  // cleared before each, so exactly one message belongs to each run.
  for (const Operation& op : kOperations) {
    SCOPED_TRACE(op.title);
    ASSERT_NO_FATAL_FAILURE(loadImage(rig));
    rig.host.messages.clear();
    ASSERT_TRUE(rig.run(op.start));
    EXPECT_EQ(rig.host.status, std::string("Wrong chip: ") + otherName + " in the socket. " + op.title + " aborted.");
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_NE(rig.host.messages[0].text.find(std::string("not the selected ") + GetParam()), std::string::npos)
        << rig.host.messages[0].text;
    EXPECT_FALSE(rig.host.locked);
  }
  // The simulator writes its dump when it stops. Comparing it with the preload file proves no
  // operation changed the foreign chip.
  ASSERT_EQ(onSim.sim.stop(), 0);
  EXPECT_EQ(FileText(dump), FileText(preload));
}

// With --no-chip the device ID reads as zero. Both Program All and Detect must stop with the
// no-chip status and a single message.
TEST_P(DeviceCheck, AnEmptySocketAbortsWithItsOwnMessage) {
  RigOnSimulator onSim(modelNumber_, {"--part", parts_.simPart, "--no-chip"});
  ASSERT_TRUE(onSim.open());
  EngineRig& rig = onSim.rig;
  ASSERT_NO_FATAL_FAILURE(loadImage(rig));
  ASSERT_TRUE(rig.run(&Engine::StartProgramAll));
  EXPECT_EQ(rig.host.status, "No chip found. Program All aborted.");
  ASSERT_EQ(rig.host.messages.size(), 1u);
  EXPECT_EQ(rig.host.messages[0].text.rfind("No chip answered: the device ID reads 0000h.", 0), 0u)
      << rig.host.messages[0].text;
  rig.host.messages.clear();
  ASSERT_TRUE(rig.run(&Engine::StartDetect));
  EXPECT_EQ(rig.host.status, "No chip found. Detect aborted.");
  EXPECT_EQ(rig.host.messages.size(), 1u);
}

TEST_P(DeviceCheck, DetectSelectsTheModelOfTheChip) {
  test::SimProcess sim({"--part", parts_.simPart});
  ASSERT_TRUE(sim.ok());
  const DeviceTable& table = ShippedDeviceTable();
  // The rig starts on a different model so that Detect has to switch: for model 1 it starts on 2,
  // for any other model on 1.
  const int start = modelNumber_ == 1 ? 2 : 1;
  EngineRig rig(table, start);
  test::FakeSettingsStore settings;
  // Detect picks the model through this callback. SelectModel updates the model and buffer and
  // stores the choice in the settings, which the test then checks.
  rig.engine->setModelChooser([&](int k) { SelectModel(table, rig.model, rig.buffer, settings, k); });
  ASSERT_TRUE(rig.open(sim.devicePath()));
  ASSERT_TRUE(rig.run(&Engine::StartDetect));
  EXPECT_EQ(rig.model.index, modelNumber_);
  EXPECT_EQ(rig.model.name, GetParam());
  EXPECT_EQ(settings.texts["Microcontroller Model"], std::to_string(modelNumber_));
  EXPECT_EQ(rig.buffer.flashSize, part_->flashWords);
  EXPECT_EQ(rig.host.status, "Detected " + FoundPartText(GetParam(), rig.model.deviceIds, IdMatch::F, part_->deviceId) +
                                 ": " + GetParam() + " selected.");
  EXPECT_FALSE(rig.host.locked);
}

// Each instance is named by the model's simulator part name rather than the model name, because
// gtest does not accept the parentheses in "PIC16(L)F1826" in a test name.
INSTANTIATE_TEST_SUITE_P(Families, DeviceCheck,
                         ::testing::Values("PIC16(L)F1826", "PIC12(L)F1840", "PIC16(L)F1933", "PIC12(L)F1501",
                                           "PIC16(L)F1454", "PIC16(L)F1703", "PIC16(L)F1713", "PIC12(L)F1571"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return PartsForModel(info.param).simPart;
                         });

}  // namespace
}  // namespace halvren::e2e
