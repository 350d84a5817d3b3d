// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator's command line.
#include "sim_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace halvren::sim {
namespace {

// Prepends a program name so the list has the argv layout, with the options starting at index 1,
// and passes its length as argc.
ParsedOptions Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "halvren-sim");
  return ParseSimOptions(static_cast<int>(args.size()), args.data());
}

TEST(SimOptions, ReadsEveryOptionAndNormalisesThePartName) {
  const ParsedOptions p = Parse({"--part", "pic16lf1939", "--preload", "a.hex", "--dump", "b.hex", "--attach", "16",
                                 "--baud", "9600", "--latency-us", "250", "--answer-latency", "0.5", "--stop-after", "40",
                                 "--lose-request-byte", "7", "--lose-answer-byte", "9", "--garble-answer-byte", "3", "--trace",
                                 "--no-chip", "--calibration", "3454,2000"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.part, "PIC16LF1939");
  EXPECT_EQ(p.options.preloadPath, "a.hex");
  EXPECT_EQ(p.options.dumpPath, "b.hex");
  EXPECT_EQ(p.options.attachCom, 16);
  EXPECT_EQ(p.options.baud, 9600);
  EXPECT_EQ(p.options.latencyUs, 250);
  EXPECT_DOUBLE_EQ(p.options.answerLatencyMs, 0.5);
  EXPECT_EQ(p.options.stopAfter, 40);
  EXPECT_EQ(p.options.loseRequestByte, 7);
  EXPECT_EQ(p.options.loseAnswerByte, 9);
  EXPECT_EQ(p.options.garbleAnswerByte, 3);
  EXPECT_TRUE(p.options.trace);
  EXPECT_TRUE(p.options.noChip);
  // The calibration text is read as hexadecimal words, so "3454,2000" gives 3454h and 2000h.
  EXPECT_EQ(p.options.calibration, (std::vector<std::uint16_t>{0x3454, 0x2000}));
  // With no options, noChip is off and the calibration list is empty.
  EXPECT_FALSE(Parse({}).options.noChip);
  EXPECT_TRUE(Parse({}).options.calibration.empty());
  // Classic parts are found by name too.
  EXPECT_EQ(Parse({"--part", "pic16f628a"}).options.part, "PIC16F628A");
}

TEST(SimOptions, RefusesBadValues) {
  // Each argument list here must be refused. --attach accepts 16 but not 0 or 17, numbers with
  // trailing text or a minus sign fail, a calibration list cannot end with a comma, and --attach
  // cannot be combined with --port.
  const std::vector<std::vector<const char*>> bad = {
      {"--part", "PIC18F452"}, {"--part"},           {"--attach", "0"},      {"--attach", "17"},
      {"--baud", "9600x"},     {"--baud", "-1"},     {"--stop-after", "0"},  {"--lose-answer-byte", ""}, {"--garble-answer-byte", "0"},
      {"--answer-latency", "-1"}, {"--answer-latency", "16ms"}, {"--answer-latency", "nan"}, {"--answer-latency", "10001"},
      {"--calibration", "4000"}, {"--calibration", "3454,"}, {"--calibration", "34x4"}, {"--calibration", "12345"},
      {"--bogus"},             {"--attach", "3", "--port", "/dev/ttyS0"},
  };
  for (const auto& args : bad) {
    const ParsedOptions p = Parse(args);
    // Streaming args[0] names the failing case, and every refusal must carry a message.
    EXPECT_FALSE(p.ok) << args[0];
    EXPECT_FALSE(p.error.empty());
  }
}

}  // namespace
}  // namespace halvren::sim
