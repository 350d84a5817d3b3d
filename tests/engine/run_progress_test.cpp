// SPDX-License-Identifier: GPL-3.0-or-later
// The whole run's progress: the exchanges counted before a run starts against those the
// run then makes with the simulator's programmer and chip, the fraction only growing,
// and the time left against the time the run really took.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "chip.h"
#include "devices/device_table.h"
#include "engine/engine.h"
#include "part_table.h"
#include "programmer.h"
#include "support/fake_byte_link.h"
#include "support/fake_clock.h"
#include "support/fake_ui_host.h"
#include "support/test_files.h"
#include "support/test_paths.h"

namespace halvren::test {
namespace {

constexpr double kExchangeSeconds = 0.001;  // one request and its answer on a USB adapter

const DeviceTable& shippedTable() {
  static const DeviceTable table = ParseDeviceText(FileText(sourcePath("data/halvrendevices.txt")));
  return table;
}

struct Case {
  const char* model;  // in the device file
  const char* part;   // the simulator's chip
  Operation operation;
  bool verify;  // Verify after Programming
};

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  const char* names[] = {"None", "ProgramAll", "ReadAll", "EraseAll", "BlankCheck", "Verify", "Detect"};
  std::string model = info.param.part;
  return model + "_" + names[static_cast<int>(info.param.operation)] + (info.param.verify ? "_WithVerify" : "");
}

class WholeRunProgress : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    for (int i = 1; i <= shippedTable().count(); ++i)
      if (shippedTable().model(i).name.find(GetParam().model) != std::string::npos) model.index = i;
    ASSERT_NE(model.index, 0);
    ASSERT_TRUE(ActivateModel(shippedTable(), model, buffer));
    resetBuffer(buffer);
    // 300 words, so that a bounded verify stops short of the whole FLASH, a few EEPROM
    // bytes and the user IDs.
    for (int i = 0; i < 300; ++i) buffer.flash[static_cast<std::size_t>(i)] = (0x0100 + i * 7) & 0x3FFF;
    for (int i = 0; i < 10; ++i) buffer.eeprom[static_cast<std::size_t>(i)] = 0x40 + i;
    for (int i = 0; i < kUserIdCount; ++i) buffer.userId[static_cast<std::size_t>(i)] = 0x0A00 + i;
    port.PortReady = true;
    engine.setDeviceTable(&shippedTable());
    engine.ResetToIdle();
  }

  // One run against the chip; the requests the programmer took for it.
  long run(Operation operation) {
    host.progressReports.clear();
    const long before = programmer.requests();
    switch (operation) {
      case Operation::Program: engine.StartProgramAll(); break;
      case Operation::Read: engine.StartReadAll(); break;
      case Operation::Erase: engine.StartEraseAll(); break;
      case Operation::Blank: engine.StartBlankCheck(); break;
      default: engine.StartVerify(); break;
    }
    while (engine.running()) {
      const std::vector<std::uint8_t> sent = link.take();
      if (sent.empty()) break;
      clock.now += kExchangeSeconds;
      std::vector<std::uint8_t> answers;
      for (const std::uint8_t byte : sent) {
        const std::vector<std::uint8_t> answer = programmer.receive(byte, clock.now);
        answers.insert(answers.end(), answer.begin(), answer.end());
      }
      engine.OnReceive(answers);
    }
    return programmer.requests() - before;
  }

  MemoryBuffer buffer;
  ActiveModel model;
  PortState port;
  FakeUiHost host;
  FakeByteLink link;
  FakeClock clock;
  Engine engine{buffer, model, port, host, link, clock};
  sim::Chip chip{*sim::FindPart(GetParam().part)};
  sim::Programmer programmer{chip};
};

TEST_P(WholeRunProgress, CountMatchesTheRunAndTheBarOnlyGrows) {
  const Case& c = GetParam();
  // Verify and Blank Check compare with a chip that holds the image or none.
  if (c.operation == Operation::Verify) {
    run(Operation::Program);
    ASSERT_EQ(engine.outcome(), RunOutcome::Completed);
  }
  engine.setVerifyAfterProgramming(c.verify);
  const double start = clock.now;
  const long requests = run(c.operation);
  const double took = clock.now - start;
  ASSERT_EQ(engine.outcome(), RunOutcome::Completed) << engine.result().status << engine.result().message;

  const std::int64_t counted = engine.progress().total().exchanges;
  // The walk follows the interpreter exactly; the 1 % a user would forgive is no excuse.
  EXPECT_EQ(counted, requests);
  EXPECT_EQ(engine.progress().done().exchanges, requests);

  ASSERT_GE(host.progressReports.size(), 3u);
  double last = 0.0;
  for (const RunProgressReport& report : host.progressReports) {
    EXPECT_GE(report.fraction, last);
    last = report.fraction;
    if (report.running) {
      EXPECT_LT(report.fraction, 1.0);
    }
  }
  const RunProgressReport& end = host.progressReports.back();
  EXPECT_FALSE(end.running);
  EXPECT_TRUE(end.completed);
  EXPECT_EQ(end.fraction, 1.0);
  EXPECT_NEAR(end.elapsedSeconds, took, 0.01);
  const char* titles[] = {"", "Program All", "Read All", "Erase All", "Blank Check", "Verify"};
  EXPECT_EQ(end.operation, titles[static_cast<int>(c.operation)]);

  // Once a fifth is done, the time left adds up to the time the run took; a run of a
  // few exchanges is over before its pace is known.
  int judged = 0;
  for (const RunProgressReport& report : host.progressReports) {
    if (!report.running || report.fraction < 0.2) continue;
    if (requests < 100 && report.secondsLeft < 0) continue;
    ASSERT_GE(report.secondsLeft, 0.0);
    EXPECT_NEAR(report.elapsedSeconds + report.secondsLeft, took, 0.05 * took) << "at " << report.fraction;
    ++judged;
  }
  if (requests >= 100) {
    EXPECT_GT(judged, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    SmallAnd16K, WholeRunProgress,
    ::testing::Values(Case{"F1822", "PIC12F1822", Operation::Program, false},
                      Case{"F1822", "PIC12F1822", Operation::Program, true},
                      Case{"F1822", "PIC12F1822", Operation::Read, false},
                      Case{"F1822", "PIC12F1822", Operation::Verify, false},
                      Case{"F1822", "PIC12F1822", Operation::Blank, false},
                      Case{"F1822", "PIC12F1822", Operation::Erase, false},
                      Case{"F1939", "PIC16F1939", Operation::Program, false},
                      Case{"F1939", "PIC16F1939", Operation::Program, true},
                      Case{"F1939", "PIC16F1939", Operation::Read, false},
                      Case{"F1939", "PIC16F1939", Operation::Verify, false},
                      Case{"F1939", "PIC16F1939", Operation::Blank, false},
                      Case{"F1939", "PIC16F1939", Operation::Erase, false}),
    caseName);

// Program All with Verify after Programming counts both halves as one run: its count
// is the program run's and the verify run's together, the memory read back only as far
// as the image reaches.
TEST(WholeRunCount, ProgramWithVerifyCountsTheBoundedVerify) {
  const DeviceTable& table = shippedTable();
  ActiveModel model;
  MemoryBuffer buffer;
  for (int i = 1; i <= table.count(); ++i)
    if (table.model(i).name.find("F1939") != std::string::npos) model.index = i;
  ASSERT_TRUE(ActivateModel(table, model, buffer));
  resetBuffer(buffer);
  buffer.flash[20] = 0x1234;
  const ScriptExtent whole{buffer.flashSize - 1, buffer.eepromSize - 1};
  const RunWork verifyAll = CountScriptWork(model.verifyInstructions, whole, buffer, model);
  const ProgramPlan plan = PlanProgramAll(model.programInstructions);
  ASSERT_TRUE(plan.erasesFlash);
  const ScriptExtent written = WrittenExtent(plan, buffer, model.pageSize);
  EXPECT_EQ(written.flashLast, 23);  // the end of the 8-word page holding word 20
  EXPECT_EQ(written.eepromLast, -1);
  const RunWork verifyWritten = CountScriptWork(model.verifyInstructions, written, buffer, model);
  EXPECT_GT(verifyAll.exchanges, 16384 * 3);
  EXPECT_LT(verifyWritten.exchanges, 500);
}

TEST(RunProgressFigures, FractionHoldsBelowTheEndAndTimeLeftWaitsForAPace) {
  RunProgress progress;
  progress.start(RunWork{100, 50}, 10.0);
  EXPECT_TRUE(progress.active());
  EXPECT_EQ(progress.fraction(), 0.0);
  EXPECT_LT(progress.secondsLeft(10.0), 0.0);  // nothing measured yet
  for (int i = 0; i < 40; ++i) progress.exchanged();
  progress.waited(20);
  EXPECT_DOUBLE_EQ(progress.fraction(), 0.4);
  // 40 exchanges in 1.02 s, 0.02 s of it waited: 25 ms each; 60 more and 30 ms of waits.
  EXPECT_NEAR(progress.secondsLeft(11.02), 60 * 0.025 + 0.03, 1e-9);
  for (int i = 0; i < 80; ++i) progress.exchanged();  // more than counted
  EXPECT_LT(progress.fraction(), 1.0);
  EXPECT_GE(progress.fraction(), 0.99);
  EXPECT_GE(progress.secondsLeft(12.0), 0.0);
  progress.stop();
  EXPECT_FALSE(progress.active());
}

TEST(RunProgressFigures, NoWorkShowsNothingDone) {
  RunProgress progress;
  progress.start(RunWork{}, 0.0);
  EXPECT_EQ(progress.fraction(), 0.0);
  EXPECT_LT(progress.secondsLeft(5.0), 0.0);
}

TEST(RunProgressFigures, TimeLeftReadsAsMinutesAndSeconds) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {{-1.0, ""}, {0.0, "0 s"}, {0.2, "1 s"}, {59.0, "59 s"}, {59.5, "1:00"},
               {245.0, "4:05"}, {3729.0, "1:02:09"}, {1e12, "99:59:59"}};
  for (const auto& c : cases) EXPECT_EQ(TimeLeftText(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace halvren::test
