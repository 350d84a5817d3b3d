// SPDX-License-Identifier: GPL-3.0-or-later
// halvren-cli produce against halvren-sim, chips put in and taken out of the simulator's
// socket through its control file while the run goes on: serial numbers read back from
// each chip, a wrong chip left untouched, the log, the serial file, the summary and the
// exit code, also when the run is interrupted in the middle of a chip by any of the
// signals that end a command.
#include "produce_fixture.h"

namespace halvren::e2e {
namespace {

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

// A signal in the middle of a chip: SIGINT from Ctrl+C, SIGHUP from a closed terminal or
// SSH session, SIGQUIT from Ctrl+\. Each ends the chip's run with the voltages off and
// logs it; the chip got its number, which is not handed out again.
class ProduceSignal : public Produce, public ::testing::WithParamInterface<int> {};

TEST_P(ProduceSignal, MidChipSwitchesOffLogsTheChipAndUsesUpItsNumber) {
  const int signal = GetParam();
  std::ofstream(path("serial.txt")) << "1000\n";
  put(std::string(kSimPart) + " " + path("chip.hex"));
  // Slow answers, so that the signal surely comes in the middle of the chip.
  const std::string device = startSim({"--latency-us", "3000"});
  ASSERT_FALSE(device.empty());
  const auto cli = startCli(device, {});
  ASSERT_TRUE(cli->readUntil([&] { return cli->stderrText.find("FLASH ") != std::string::npos; }, 30000))
      << cli->stderrText;
  cli->signal(signal);
  EXPECT_EQ(cli->wait(10000), 128 + signal) << cli->stderrText;
  stopSim();

  EXPECT_NE(cli->stdoutText.find("Chip 1: PIC12F1501"), std::string::npos) << cli->stdoutText;
  EXPECT_NE(cli->stdoutText.find(", interrupted, "), std::string::npos) << cli->stdoutText;
  EXPECT_NE(cli->stdoutText.find("(serial 1000 used up)"), std::string::npos) << cli->stdoutText;
  EXPECT_NE(cli->stdoutText.find("0 programmed, 1 failed\n"), std::string::npos) << cli->stdoutText;
  EXPECT_NE(cli->stderrText.find("interrupted; the programmer voltages were switched off"), std::string::npos)
      << cli->stderrText;
  EXPECT_EQ(test::FileText(path("serial.txt")), "1001\n");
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

INSTANTIATE_TEST_SUITE_P(Signals, ProduceSignal, ::testing::Values(SIGINT, SIGHUP, SIGQUIT),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGINT ? "Int" : info.param == SIGHUP ? "Hup" : "Quit");
                         });

}  // namespace
}  // namespace halvren::e2e
