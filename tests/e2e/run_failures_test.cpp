// SPDX-License-Identifier: GPL-3.0-or-later
// Runs that must fail on the simulator: an algorithm without its programming waits, and
// a programmer that stops answering in the middle of a run.
#include <QTemporaryDir>

#include <gtest/gtest.h>


#include "buffer/hex_reader.h"
#include "engine_rig.h"
#include "support/sim_process.h"
#include "test_images.h"

namespace halvren::e2e {
namespace {

std::string WithoutWprog(std::string script) {
  for (std::size_t at; (at = script.find(",wprog")) != std::string::npos;) script.erase(at, 6);
  return script;
}

TEST(RunFailures, ProgramWithoutItsProgrammingWaitFailsVerify) {
  DeviceTable table = ShippedDeviceTable();
  const int number = ModelNumber(table, "PIC16(L)F1827");
  ASSERT_GT(number, 0);
  DeviceModel& model = table.models[static_cast<std::size_t>(number - 1)];
  ASSERT_NE(model.programScript.find(",wprog"), std::string::npos);
  model.programScript = WithoutWprog(model.programScript);

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  std::string error;
  const std::string image =
      AssembleImage(*sim::FindPart("PIC16F1827"), "16f1827", folder.path().toStdString(), "image", error);
  ASSERT_FALSE(image.empty()) << error;
  test::SimProcess sim({"--part", "PIC16F1827"});
  ASSERT_TRUE(sim.ok());
  EngineRig rig(table, number);
  ASSERT_TRUE(rig.open(sim.devicePath()));
  ASSERT_TRUE(readHexFile(image, rig.buffer, rig.host));

  ASSERT_TRUE(rig.run(&Engine::StartProgramAll));
  EXPECT_EQ(rig.host.status.rfind("Chip programmed. ", 0), 0u) << rig.host.status;
  ASSERT_TRUE(rig.run(&Engine::StartVerify));
  EXPECT_EQ(rig.host.status.rfind("Chip verify failed. ", 0), 0u) << rig.host.status;
  EXPECT_GT(rig.engine->state().mismatchCount, 0);
}

TEST(RunFailures, AProgrammerThatStopsAnsweringEndsTheRunUnlocked) {
  const DeviceTable table = ShippedDeviceTable();
  const int number = ModelNumber(table, "PIC16(L)F1827");
  ASSERT_GT(number, 0);
  // Silent after 500 requests: in the middle of the program memory pass.
  test::SimProcess sim({"--part", "PIC16F1827", "--stop-after", "500"});
  ASSERT_TRUE(sim.ok());
  EngineRig rig(table, number);
  ASSERT_TRUE(rig.open(sim.devicePath()));

  ASSERT_TRUE(rig.run(&Engine::StartReadAll, 60000));
  EXPECT_FALSE(rig.engine->running());
  EXPECT_FALSE(rig.host.locked);
  EXPECT_EQ(rig.host.unlockCount, rig.host.lockCount);
  EXPECT_NE(rig.host.status.find("did not answer"), std::string::npos) << rig.host.status;
  // The next operation starts normally (and meets the same silent programmer).
  EXPECT_TRUE(rig.run(&Engine::StartBlankCheck, 60000));
  EXPECT_FALSE(rig.host.locked);
}

}  // namespace
}  // namespace halvren::e2e
