// SPDX-License-Identifier: GPL-3.0-or-later
// halvren-cli produce against halvren-sim, chips put in and taken out of the simulator's
// socket through its control file while the run goes on: serial numbers read back from
// each chip, a wrong chip left untouched, the log, the serial file, the summary and the
// exit code, also when the run is interrupted in the middle of a chip.
#include <signal.h>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "child_process.h"
#include "chip_hex.h"
#include "part_table.h"
#include "support/test_files.h"
#include "support/test_paths.h"
#include "test_images.h"

namespace halvren::e2e {
namespace {

constexpr char kSimPart[] = "PIC12F1501";   // a small part: 1K words, no EEPROM
constexpr char kOtherPart[] = "PIC12F1822";
constexpr int kSerialAt = 0x10;

// RETLW placeholders at 10h-13h for a four-byte serial number, and a little program.
constexpr char kSource[] = R"(    processor 12f1501
    org 0
    goto 0x20
    org 0x10
    retlw 0
    retlw 0
    retlw 0
    retlw 0
    org 0x20
    movlw 0x55
    goto 0x20
    end
)";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class Produce : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    std::ofstream(path("image.asm")) << kSource;
    std::string output;
    ASSERT_EQ(RunCommand("gpasm -o '" + path("image.hex") + "' '" + path("image.asm") + "'", output), 0) << output;
    put("empty");
  }

  std::string path(const std::string& name) const { return folder_.path().toStdString() + "/" + name; }

  // What is in the socket, written whole as the simulator wants it.
  void put(const std::string& contents) {
    std::ofstream(path("socket.new")) << contents << '\n';
    std::filesystem::rename(path("socket.new"), path("socket"));
  }

  // The simulator with an empty socket and its trace in a file; its device path.
  std::string startSim(std::vector<std::string> extra = {}) {
    std::vector<std::string> options{"--no-chip", "--socket", path("socket"), "--trace"};
    options.insert(options.end(), extra.begin(), extra.end());
    sim_ = std::make_unique<Child>(test::simulatorPath(), options, path("trace.txt"));
    sim_->readUntil([this] { return sim_->stdoutText.find('\n') != std::string::npos; }, 10000);
    return sim_->stdoutText.substr(0, sim_->stdoutText.find('\n'));
  }
  void stopSim() {
    sim_->signal(SIGTERM);
    sim_->wait(10000);
  }

  std::unique_ptr<Child> startCli(const std::string& device, const std::vector<std::string>& more) {
    std::vector<std::string> arguments{"produce", path("image.hex"), "-m", "pic12f1501", "-p", device,
                                       "--serial", "flash:0x10:1000", "--serial-file", path("serial.txt"),
                                       "--log", path("log.csv")};
    arguments.insert(arguments.end(), more.begin(), more.end());
    auto cli = std::make_unique<Child>(test::binaryPath("halvren-cli"), arguments);
    EXPECT_TRUE(cli->started());
    return cli;
  }

  // The serial number a chip's dump holds in its RETLW words, least significant byte first.
  static std::uint32_t SerialIn(const sim::Chip& chip) {
    std::uint32_t number = 0;
    for (int i = 3; i >= 0; --i) {
      const std::uint16_t word = chip.flashWord(kSerialAt + i);
      EXPECT_EQ(word & 0x3F00, 0x3400) << "word " << kSerialAt + i;
      number = number << 8 | (word & 0xFF);
    }
    return number;
  }
  sim::Chip dump(const std::string& name) const {
    sim::Chip chip(*sim::FindPart(kSimPart));
    const sim::HexResult loaded = sim::LoadHexFile(path(name), chip);
    EXPECT_TRUE(loaded.ok) << name << ": " << loaded.error;
    return chip;
  }

  QTemporaryDir folder_;
  std::unique_ptr<Child> sim_;
};

TEST_F(Produce, ThreeChipsNumberedAWrongChipSkippedFourLinesLogged) {
  const std::string device = startSim();
  ASSERT_FALSE(device.empty());
  const auto cli = startCli(device, {"--count", "3"});
  const auto until = [&](const std::string& where, const std::string& what, std::size_t times) {
    const bool seen = cli->readUntil(
        [&] { return Count(where == "out" ? cli->stdoutText : cli->stderrText, what) >= times; }, 30000);
    EXPECT_TRUE(seen) << "waiting for " << times << "x '" << what << "'\n" << cli->stdoutText << cli->stderrText;
    return seen;
  };

  ASSERT_TRUE(until("err", "Insert a chip...", 1));
  put(std::string(kSimPart) + " " + path("chip1.hex"));
  ASSERT_TRUE(until("out", "Chip 1:", 1));
  // Left in the socket for several reads, it is not programmed again.
  ASSERT_TRUE(until("err", "Remove the chip...", 1));
  cli->readUntil([] { return false; }, 1200);
  EXPECT_EQ(Count(cli->stdoutText, "Chip "), 1u) << cli->stdoutText;
  put("empty");

  ASSERT_TRUE(until("err", "Insert a chip...", 2));
  const auto wrongFrom = std::filesystem::file_size(path("trace.txt"));
  put(std::string(kOtherPart) + " " + path("wrong.hex"));
  ASSERT_TRUE(until("err", "Remove the chip...", 2));
  const auto wrongTo = std::filesystem::file_size(path("trace.txt"));
  put("empty");

  for (int chip = 2; chip <= 3; ++chip) {
    ASSERT_TRUE(until("err", "Insert a chip...", static_cast<std::size_t>(chip + 1)));
    put(std::string(kSimPart) + " " + path("chip" + std::to_string(chip) + ".hex"));
    ASSERT_TRUE(until("out", "Chip " + std::to_string(chip) + ":", 1));
    if (chip == 2) {
      ASSERT_TRUE(until("err", "Remove the chip...", 3));
      put("empty");
    }
  }
  EXPECT_EQ(cli->wait(30000), 0) << cli->stderrText;
  stopSim();

  const std::vector<std::string> out = Lines(cli->stdoutText);
  ASSERT_EQ(out.size(), 5u) << cli->stdoutText;
  EXPECT_EQ(out[0].rfind("Chip 1: PIC12F1501", 0), 0u) << out[0];
  EXPECT_NE(out[0].find(", serial 1000, checksum "), std::string::npos) << out[0];
  EXPECT_NE(out[0].find(", passed, "), std::string::npos) << out[0];
  EXPECT_EQ(out[1].rfind("Wrong chip: PIC12F1822", 0), 0u) << out[1];
  EXPECT_NE(out[2].find(", serial 1001, "), std::string::npos) << out[2];
  EXPECT_NE(out[3].find(", serial 1002, "), std::string::npos) << out[3];
  EXPECT_EQ(out[4], "3 programmed, 0 failed, 1 wrong chip skipped");

  // Each chip holds its own number and the rest of the image.
  const std::uint32_t expected[] = {1000, 1001, 1002};
  for (int i = 0; i < 3; ++i) {
    const sim::Chip chip = dump("chip" + std::to_string(i + 1) + ".hex");
    EXPECT_EQ(SerialIn(chip), expected[i]) << "chip " << i + 1;
    EXPECT_EQ(chip.flashWord(0x20), 0x3055) << "chip " << i + 1;
  }
  // Nothing but device ID reads reached the wrong chip, and it is still blank.
  const std::string trace = test::FileText(path("trace.txt")).substr(wrongFrom, wrongTo - wrongFrom);
  EXPECT_NE(trace.find("address 8006h"), std::string::npos) << trace;
  for (const char* write : {"Load Data", "Bulk Erase", "Timed Programming", "Row Erase"})
    EXPECT_EQ(trace.find(write), std::string::npos) << write << "\n" << trace;
  const sim::Chip wrong = [&] {
    sim::Chip chip(*sim::FindPart(kOtherPart));
    EXPECT_TRUE(sim::LoadHexFile(path("wrong.hex"), chip).ok);
    return chip;
  }();
  EXPECT_EQ(wrong.flashWord(0x10), 0x3FFF);
  EXPECT_EQ(wrong.flashWord(0x20), 0x3FFF);

  EXPECT_EQ(test::FileText(path("serial.txt")), "1003\n");
  const std::vector<std::string> log = Lines(test::FileText(path("log.csv")));
  ASSERT_EQ(log.size(), 5u) << test::FileText(path("log.csv"));
  EXPECT_EQ(log[0].rfind("time_utc,model,", 0), 0u) << log[0];
  EXPECT_NE(log[1].find(",PIC12(L)F1501,PIC12F1501,"), std::string::npos) << log[1];
  EXPECT_NE(log[1].find(",1000,"), std::string::npos) << log[1];
  EXPECT_NE(log[2].find(",PIC12F1822,"), std::string::npos) << log[2];
  EXPECT_NE(log[2].find("wrong chip, not written"), std::string::npos) << log[2];
  EXPECT_NE(log[3].find(",1001,"), std::string::npos) << log[3];
  EXPECT_NE(log[4].find(",1002,"), std::string::npos) << log[4];
  for (int i : {1, 3, 4}) EXPECT_NE(log[static_cast<std::size_t>(i)].find(",passed,"), std::string::npos) << log[i];
}

TEST_F(Produce, InterruptedMidChipKeepsTheNumberAndWholeLogLines) {
  std::ofstream(path("serial.txt")) << "1000\n";
  put(std::string(kSimPart) + " " + path("chip.hex"));
  // Slow answers, so that the signal surely comes in the middle of the chip.
  const std::string device = startSim({"--latency-us", "3000"});
  ASSERT_FALSE(device.empty());
  const auto cli = startCli(device, {});
  ASSERT_TRUE(cli->readUntil([&] { return cli->stderrText.find("FLASH ") != std::string::npos; }, 30000))
      << cli->stderrText;
  cli->signal(SIGINT);
  EXPECT_EQ(cli->wait(10000), 130) << cli->stderrText;
  stopSim();

  EXPECT_NE(cli->stdoutText.find("Chip 1: PIC12F1501"), std::string::npos) << cli->stdoutText;
  EXPECT_NE(cli->stdoutText.find(", interrupted, "), std::string::npos) << cli->stdoutText;
  EXPECT_NE(cli->stdoutText.find("0 programmed, 1 failed\n"), std::string::npos) << cli->stdoutText;
  EXPECT_NE(cli->stderrText.find("interrupted; the programmer voltages were switched off"), std::string::npos)
      << cli->stderrText;
  EXPECT_EQ(test::FileText(path("serial.txt")), "1000\n");
  const std::string logText = test::FileText(path("log.csv"));
  ASSERT_TRUE(logText.ends_with('\n')) << logText;
  const std::vector<std::string> log = Lines(logText);
  ASSERT_EQ(log.size(), 2u) << logText;
  EXPECT_EQ(Count(log[1], ","), Count(log[0], ",")) << log[1];
  EXPECT_NE(log[1].find(",1000,"), std::string::npos) << log[1];
  EXPECT_NE(log[1].find(",interrupted,"), std::string::npos) << log[1];
  // The trace ends with the power-off.
  const std::string trace = test::FileText(path("trace.txt"));
  const std::size_t lastPowerOff = trace.rfind("103 power off");
  ASSERT_NE(lastPowerOff, std::string::npos);
  EXPECT_EQ(trace.find(" 10", trace.find('\n', lastPowerOff)), std::string::npos) << trace.substr(lastPowerOff);
}

}  // namespace
}  // namespace halvren::e2e
