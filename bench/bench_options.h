// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Command line of halvren-bench.
#include <string>
#include <vector>

namespace halvren::bench {

struct BenchOptions {
  long baud = 56000;          // rate of the wire-emulating run
  int runs = 3;               // Program All + Verify rounds, each emulated and unemulated
  std::string model;          // device-file model name; empty: the largest model
  int startupRuns = 5;        // launches timed to the window shown
  int loadRuns = 5;           // loads of the full HEX file
  std::string sweepPlot;      // PNG of the baud-rate sweep; empty: no sweep
  int sweepWords = 128;       // FLASH words programmed at each rate of the sweep
  std::vector<long> sweepBauds{1200, 2400, 4800, 9600, 19200, 38400, 56000};
  bool latencyRow = false;    // also the adapter latency row (1 and 16 ms, projected)
  int latencyWords = 128;     // FLASH words programmed in each latency slice
  int pairs = 6;              // paired slices of the window and the minimal client in turn
  int pairWords = 2048;       // FLASH words programmed in each paired slice
  bool startupChild = false;  // internal: be the launched application and report "shown"
  bool help = false;
};

struct ParsedBenchOptions {
  bool ok = false;
  std::string error;
  BenchOptions options;
};

ParsedBenchOptions ParseBenchOptions(int argc, char** argv);
std::string BenchUsage();

}  // namespace halvren::bench
