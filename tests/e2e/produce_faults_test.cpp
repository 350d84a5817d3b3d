// SPDX-License-Identifier: GPL-3.0-or-later
// halvren-cli produce when the bench does not go as planned, chips changed through the
// simulator's socket file while the command runs: a chip pulled between programming and
// verify, code-protected images, a serial file that cannot be replaced, an output that
// closes, a chip with a bad contact, a programmer that stops answering.
#include <unistd.h>

#include "produce_fixture.h"

namespace halvren::e2e {
namespace {

// The image of produce_fixture.h with code protection on (CONFIG1 bit 7 clear): every
// program memory word reads 0000h once the configuration word is written.
std::string ProtectedSource() {
  std::string source = kSource;
  source.insert(source.find('\n') + 1, "    __config 0x8007, 0x3F7F\n");
  return source;
}

// Waits, reading the file every 10 ms, until the simulator's trace holds the n-th
// power-off request; false after 5 s.
bool WaitForPowerOffs(const std::string& traceFile, std::size_t n) {
  for (int i = 0; i < 500; ++i) {
    if (Count(test::FileText(traceFile), "103 power off") >= n) return true;
    usleep(10000);
  }
  return false;
}

TEST_F(Produce, ChipPulledAfterItsProgramHalfIsLoggedFailedWithItsNumberUsedUp) {
  std::ofstream(path("serial.txt")) << "1000\n";
  put(std::string(kSimPart) + " " + path("chip.hex"));
  // Slow answers, so that the chip surely goes before the verify half switches on again.
  const std::string device = startSim({"--latency-us", "3000"});
  ASSERT_FALSE(device.empty());
  const auto cli = startCli(device, {"--count", "1"});
  ASSERT_TRUE(Until(*cli, "err", "FLASH ", 1));
  // Read at the next power-on, which is the verify's.
  put("empty");
  EXPECT_EQ(cli->wait(30000), 1) << cli->stdoutText << cli->stderrText;
  stopSim();

  const std::vector<std::string> out = Lines(cli->stdoutText);
  ASSERT_EQ(out.size(), 2u) << cli->stdoutText;
  EXPECT_EQ(out[0].rfind("Chip 1: PIC12F1501", 0), 0u) << out[0];
  EXPECT_NE(out[0].find(", serial 1000, "), std::string::npos) << out[0];
  EXPECT_NE(out[0].find(", failed: programmed but not verified, "), std::string::npos) << out[0];
  EXPECT_NE(out[0].find("(serial 1000 used up)"), std::string::npos) << out[0];
  EXPECT_EQ(out[1], "0 programmed, 1 failed");
  const std::vector<std::string> log = Lines(test::FileText(path("log.csv")));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[1].find(",1000,"), std::string::npos) << log[1];
  EXPECT_NE(log[1].find("failed: programmed but not verified"), std::string::npos) << log[1];
  EXPECT_EQ(test::FileText(path("serial.txt")), "1001\n");
  // The chip that was pulled holds the image and number 1000: the next chip gets 1001.
  const sim::Chip chip = dump("chip.hex");
  EXPECT_EQ(SerialIn(chip), 1000u);
  EXPECT_EQ(chip.flashWord(0x20), 0x3055);
}

TEST_F(Produce, TenCodeProtectedChipsGetTenNumbersAllVerifiedAndLogged) {
  assemble(ProtectedSource());
  const std::string device = startSim();
  ASSERT_FALSE(device.empty());
  constexpr int kChips = 10;
  const auto cli = startCli(device, {"--count", std::to_string(kChips)});
  for (int chip = 1; chip <= kChips; ++chip) {
    ASSERT_TRUE(Until(*cli, "err", "Insert a chip...", static_cast<std::size_t>(chip)));
    put(std::string(kSimPart) + " " + path("chip" + std::to_string(chip) + ".hex"));
    ASSERT_TRUE(Until(*cli, "out", "Chip " + std::to_string(chip) + ":", 1));
    if (chip == kChips) break;
    ASSERT_TRUE(Until(*cli, "err", "Remove the chip...", static_cast<std::size_t>(chip)));
    put("empty");
  }
  EXPECT_EQ(cli->wait(30000), 0) << cli->stdoutText << cli->stderrText;
  stopSim();

  const std::vector<std::string> out = Lines(cli->stdoutText);
  ASSERT_EQ(out.size(), kChips + 1u) << cli->stdoutText;
  EXPECT_EQ(out[kChips], "10 programmed, 0 failed");
  const std::vector<std::string> log = Lines(test::FileText(path("log.csv")));
  ASSERT_EQ(log.size(), kChips + 1u) << test::FileText(path("log.csv"));
  for (int i = 0; i < kChips; ++i) {
    const std::string number = std::to_string(1000 + i);
    const auto at = static_cast<std::size_t>(i);
    EXPECT_NE(out[at].find(", serial " + number + ", "), std::string::npos) << out[at];
    EXPECT_NE(out[at].find(", passed, "), std::string::npos) << out[at];
    EXPECT_NE(log[at + 1].find("," + number + ","), std::string::npos) << log[at + 1];
    EXPECT_NE(log[at + 1].find(",passed,"), std::string::npos) << log[at + 1];
    const sim::Chip chip = dump("chip" + std::to_string(i + 1) + ".hex");
    EXPECT_EQ(SerialIn(chip), 1000u + static_cast<std::uint32_t>(i)) << "chip " << i + 1;
    EXPECT_EQ(chip.flashWord(0x20), 0x3055) << "chip " << i + 1;
    EXPECT_EQ(chip.configWord(7) & 0x3FFF, 0x3F7F) << "chip " << i + 1 << ": protected";
  }
  EXPECT_EQ(test::FileText(path("serial.txt")), "1010\n");
}

TEST_F(Produce, SerialFileThatCannotBeReplacedStopsTheBatchBeforeAChipIsWritten) {
  const std::string device = startSim();
  ASSERT_FALSE(device.empty());
  {
    // A folder that does not exist: refused before the first chip.
    auto cli = std::make_unique<Child>(
        test::binaryPath("halvren-cli"),
        std::vector<std::string>{"produce", path("image.hex"), "-m", "pic12f1501", "-p", device, "--serial",
                                 "flash:0x10:1000", "--serial-file", path("missing/serial.txt")});
    EXPECT_EQ(cli->wait(10000), 5) << cli->stderrText;
    EXPECT_NE(cli->stderrText.find("missing/serial.txt"), std::string::npos) << cli->stderrText;
    EXPECT_EQ(cli->stderrText.find("Insert a chip"), std::string::npos) << cli->stderrText;
  }
  std::filesystem::create_directory(path("numbers"));
  const auto cli = std::make_unique<Child>(
      test::binaryPath("halvren-cli"),
      std::vector<std::string>{"produce", path("image.hex"), "-m", "pic12f1501", "-p", device, "--serial",
                               "flash:0x10:1000", "--serial-file", path("numbers/serial.txt"), "--log",
                               path("log.csv"), "--count", "2"});
  ASSERT_TRUE(Until(*cli, "err", "Insert a chip...", 1));
  put(std::string(kSimPart) + " " + path("chip1.hex"));
  ASSERT_TRUE(Until(*cli, "out", "Chip 1:", 1));
  EXPECT_EQ(test::FileText(path("numbers/serial.txt")), "1001\n");
  // The folder goes (a full or read-only disk behaves alike): the next number cannot be reserved.
  std::filesystem::remove_all(path("numbers"));
  ASSERT_TRUE(Until(*cli, "err", "Remove the chip...", 1));
  put("empty");
  ASSERT_TRUE(Until(*cli, "err", "Insert a chip...", 2));
  put(std::string(kSimPart) + " " + path("chip2.hex"));
  EXPECT_EQ(cli->wait(30000), 5) << cli->stdoutText << cli->stderrText;
  stopSim();

  EXPECT_NE(cli->stderrText.find("numbers/serial.txt cannot be written"), std::string::npos) << cli->stderrText;
  EXPECT_NE(cli->stderrText.find("before serial number 1001 was written to a chip"), std::string::npos)
      << cli->stderrText;
  EXPECT_EQ(Count(cli->stdoutText, "Chip "), 1u) << cli->stdoutText;
  const std::vector<std::string> log = Lines(test::FileText(path("log.csv")));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[1].find(",1000,"), std::string::npos) << log[1];
  // The second chip was never touched.
  const sim::Chip second = dump("chip2.hex");
  EXPECT_EQ(second.flashWord(0x10), 0x3FFF);
  EXPECT_EQ(second.flashWord(0x20), 0x3FFF);
}

// halvren-cli produce ... | head -n 1: the chip line after the first has nowhere to go.
TEST_F(Produce, ClosedOutputEndsTheRunWithSerialFileLogAndChipAgreeing) {
  const std::string device = startSim();
  ASSERT_FALSE(device.empty());
  const auto cli = startCli(device, {"--count", "3"});
  ASSERT_TRUE(Until(*cli, "err", "Insert a chip...", 1));
  put(std::string(kSimPart) + " " + path("chip1.hex"));
  ASSERT_TRUE(Until(*cli, "out", "Chip 1:", 1));
  cli->closeOutput();
  ASSERT_TRUE(Until(*cli, "err", "Remove the chip...", 1));
  put("empty");
  ASSERT_TRUE(Until(*cli, "err", "Insert a chip...", 2));
  put(std::string(kSimPart) + " " + path("chip2.hex"));
  EXPECT_EQ(cli->wait(30000), 141) << cli->stderrText;
  stopSim();

  EXPECT_NE(cli->stderrText.find("the output could not be written"), std::string::npos) << cli->stderrText;
  const std::vector<std::string> log = Lines(test::FileText(path("log.csv")));
  ASSERT_EQ(log.size(), 3u) << test::FileText(path("log.csv"));
  EXPECT_NE(log[1].find(",1000,"), std::string::npos) << log[1];
  EXPECT_NE(log[2].find(",1001,"), std::string::npos) << log[2];
  EXPECT_NE(log[2].find(",passed,"), std::string::npos) << log[2];
  EXPECT_EQ(test::FileText(path("serial.txt")), "1002\n");
  EXPECT_EQ(SerialIn(dump("chip2.hex")), 1001u);
  const std::string trace = test::FileText(path("trace.txt"));
  const std::size_t lastPowerOff = trace.rfind("103 power off");
  ASSERT_NE(lastPowerOff, std::string::npos);
  EXPECT_EQ(trace.find(" 10", trace.find('\n', lastPowerOff)), std::string::npos) << trace.substr(lastPowerOff);
}

// Ctrl+C through "| tee": the signal and the closed output come together.
TEST_F(Produce, SignalWithAClosedOutputLogsTheChipAndUsesUpItsNumber) {
  put(std::string(kSimPart) + " " + path("chip.hex"));
  const std::string device = startSim({"--latency-us", "3000"});
  ASSERT_FALSE(device.empty());
  const auto cli = startCli(device, {});
  ASSERT_TRUE(Until(*cli, "err", "FLASH ", 1));
  cli->closeOutput();
  cli->signal(SIGINT);
  EXPECT_EQ(cli->wait(10000), 130) << cli->stderrText;
  stopSim();

  const std::vector<std::string> log = Lines(test::FileText(path("log.csv")));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[1].find(",1000,"), std::string::npos) << log[1];
  EXPECT_NE(log[1].find(",interrupted,"), std::string::npos) << log[1];
  EXPECT_EQ(test::FileText(path("serial.txt")), "1001\n");
  const std::string trace = test::FileText(path("trace.txt"));
  const std::size_t lastPowerOff = trace.rfind("103 power off");
  ASSERT_NE(lastPowerOff, std::string::npos);
  EXPECT_EQ(trace.find(" 10", trace.find('\n', lastPowerOff)), std::string::npos) << trace.substr(lastPowerOff);
}

// One reading of an empty socket while the programmed chip is still in (a bad contact)
// does not count as its removal: the chip is not programmed again.
TEST_F(Produce, OneEmptyReadingIsNotARemoval) {
  const std::string device = startSim();
  ASSERT_FALSE(device.empty());
  const auto cli = startCli(device, {"--count", "2"});
  ASSERT_TRUE(Until(*cli, "err", "Insert a chip...", 1));
  put(std::string(kSimPart) + " " + path("chip1.hex"));
  ASSERT_TRUE(Until(*cli, "out", "Chip 1:", 1));
  ASSERT_TRUE(Until(*cli, "err", "Remove the chip...", 1));
  // The contact is lost for one Detect, then the chip answers again. The socket file is
  // read as a Detect switches on: the one after the next power-off reads it empty.
  const std::size_t offsBefore = Count(test::FileText(path("trace.txt")), "103 power off");
  ASSERT_TRUE(WaitForPowerOffs(path("trace.txt"), offsBefore + 1));
  put("empty");
  ASSERT_TRUE(WaitForPowerOffs(path("trace.txt"), offsBefore + 2));
  put(std::string(kSimPart) + " " + path("chip1-again.hex"));
  cli->readUntil([] { return false; }, 2000);
  EXPECT_EQ(Count(cli->stdoutText, "Chip "), 1u) << cli->stdoutText;
  cli->signal(SIGTERM);
  EXPECT_EQ(cli->wait(10000), 128 + SIGTERM) << cli->stderrText;
  stopSim();
  EXPECT_EQ(dump("chip1-again.hex").flashWord(0x20), 0x3FFF);
}

// The chip's line and the log name the port as given with -p, not a COM number.
TEST_F(Produce, ProgrammerThatStopsAnsweringIsNamedByItsDevicePath) {
  put(std::string(kSimPart) + " " + path("chip.hex"));
  // Enough requests for the first Detect, not for Program All.
  const std::string device = startSim({"--stop-after", "40"});
  ASSERT_FALSE(device.empty());
  const auto cli = startCli(device, {});
  EXPECT_EQ(cli->wait(30000), 3) << cli->stdoutText << cli->stderrText;
  stopSim();
  EXPECT_NE(cli->stdoutText.find("failed: the programmer on serial port " + device + " did not answer"),
            std::string::npos)
      << cli->stdoutText;
  EXPECT_EQ(cli->stdoutText.find("COM0"), std::string::npos) << cli->stdoutText;
  const std::string logText = test::FileText(path("log.csv"));
  EXPECT_NE(logText.find(device), std::string::npos) << logText;
  EXPECT_EQ(logText.find("COM0"), std::string::npos) << logText;
}

}  // namespace
}  // namespace halvren::e2e
