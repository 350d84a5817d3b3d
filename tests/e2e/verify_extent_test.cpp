// SPDX-License-Identifier: GPL-3.0-or-later
// Verify after Programming reads back what Program All wrote, not the whole chip; the
// Verify button still reads the whole chip. Counted in the simulator's trace, one line
// per request.
#include <signal.h>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "buffer/hex_writer.h"
#include "child_process.h"
#include "engine_rig.h"
#include "support/test_files.h"
#include "support/test_paths.h"

namespace halvren::e2e {
namespace {

constexpr char kModel[] = "PIC16(L)F1938";  // 16384 words, 256 EEPROM bytes, 8-word pages
constexpr char kSimPart[] = "PIC16F1938";

struct Requests {
  int total = 0;
  int flashReads = 0;   // Read Data From Program Memory (FLASH, user IDs, configuration, device ID)
  int eepromReads = 0;  // Read Data From Data Memory
};

Requests CountRequests(const std::string& trace) {
  static const std::regex request(R"(^\s*[0-9.]+\s+10[0-6] )");
  Requests counted;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) {
    if (!std::regex_search(line, request)) continue;
    ++counted.total;
    if (line.find("Read Data From Program Memory") != std::string::npos) ++counted.flashReads;
    if (line.find("Read Data From Data Memory") != std::string::npos) ++counted.eepromReads;
  }
  return counted;
}

class VerifyExtent : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    const int number = ModelNumber(ShippedDeviceTable(), kModel);
    ASSERT_NE(number, 0);
    rig_ = std::make_unique<EngineRig>(ShippedDeviceTable(), number);
    // 100 words (the last page holding data ends at 103) and 5 EEPROM bytes.
    for (int i = 0; i < 100; ++i) rig_->buffer.flash[static_cast<std::size_t>(i)] = 0x3000 + i;
    for (int i = 0; i < 5; ++i) rig_->buffer.eeprom[static_cast<std::size_t>(i)] = 0x10 + i;
  }

  std::string path(const std::string& name) const { return folder_.path().toStdString() + "/" + name; }

  // Runs one operation against a fresh simulator; what it asked of the programmer.
  Requests run(void (Engine::*starter)(), std::vector<std::string> simOptions = {}) {
    simOptions.insert(simOptions.end(), {"--part", kSimPart, "--trace"});
    Child sim(test::simulatorPath(), simOptions, path("trace.txt"));
    sim.readUntil([&] { return sim.stdoutText.find('\n') != std::string::npos; }, 10000);
    EXPECT_TRUE(rig_->open(sim.stdoutText.substr(0, sim.stdoutText.find('\n'))));
    EXPECT_TRUE(rig_->run(starter));
    rig_->programmerPort.close();
    sim.signal(SIGTERM);
    sim.wait(10000);
    return CountRequests(test::FileText(path("trace.txt")));
  }

  QTemporaryDir folder_;
  std::unique_ptr<EngineRig> rig_;
};

TEST_F(VerifyExtent, VerifyAfterProgrammingReadsBackTheWrittenPagesAndEepromBytesOnly) {
  rig_->engine->setVerifyAfterProgramming(true);
  const Requests requests = run(&Engine::StartProgramAll);
  EXPECT_EQ(rig_->engine->outcome(), RunOutcome::Completed) << rig_->host.status;
  EXPECT_EQ(rig_->host.status.rfind("Chip programmed and verified. ", 0), 0u) << rig_->host.status;
  // The memory's verify: 104 FLASH words, 4 user IDs and 2 configuration words (read, not
  // compared, as they are written after it); the configuration words' verify once they
  // are written: the user IDs and configuration words again. The device ID in each of the
  // four parts: memory written, memory verified, configuration written, configuration
  // verified.
  EXPECT_EQ(requests.flashReads, (104 + 4 + 2) + (4 + 2) + 4);
  EXPECT_EQ(requests.eepromReads, 5);
  // Far below a read of the whole chip: 16384 FLASH words alone.
  EXPECT_LT(requests.total, 2000);
}

TEST_F(VerifyExtent, VerifyButtonStillFindsAStrayWordBeyondTheImage) {
  MemoryBuffer chip = rig_->buffer;
  chip.flash[0x3000] = 0x0123;
  chip.eeprom[200] = 0x42;
  ASSERT_TRUE(writeHexFile(path("chip.hex"), chip).ok);
  const Requests requests = run(&Engine::StartVerify, {"--preload", path("chip.hex")});
  EXPECT_EQ(rig_->engine->outcome(), RunOutcome::Mismatches) << rig_->host.status;
  const std::string& report = rig_->engine->result().message;
  EXPECT_NE(report.find("3000"), std::string::npos) << report;
  EXPECT_NE(report.find("C8"), std::string::npos) << report;  // EEPROM byte 200
  EXPECT_GE(requests.flashReads, 16384);
  EXPECT_EQ(requests.eepromReads, 256);
}

}  // namespace
}  // namespace halvren::e2e
