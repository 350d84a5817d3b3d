// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the bench measured, kept for the report: each round's runs summed, and the
// figures of the other measurements.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_app.h"
#include "exchange_replay.h"
#include "latency_row.h"
#include "paired_slices.h"
#include "plot.h"

namespace halvren::bench {

// Program All and Verify of one round, by the window and by the minimal client.
struct Round {
  double floorSeconds = 0;  // at the emulated rate
  double seconds = 0;
  std::int64_t steps = 0;
  double waitSeconds = 0;
  std::int64_t bytesSent = 0, bytesReceived = 0;
  int statusRepaints = 0;
  double cpuSeconds = 0;  // the application's thread
  long contextSwitches = 0;
  double replaySeconds = 0;  // the same exchanges by the minimal client
  double replayCpuSeconds = 0;  // the minimal client's thread
  long replayContextSwitches = 0;
  ExchangeTimeFigures exchange, replayExchange;  // Program All's
  double cliSeconds = 0;     // halvren-cli program, launch to exit (HEX file included)

  void add(const ButtonRun& r, double baud) {
    if (steps == 0) exchange = r.exchange;
    floorSeconds += r.wire.wireFloorSeconds(baud);
    seconds += r.seconds;
    steps += r.wire.steps();
    waitSeconds += r.wire.scriptWaitSeconds;
    bytesSent += r.wire.bytesSent;
    bytesReceived += r.wire.answersExpected;
    statusRepaints += r.statusRepaints;
    cpuSeconds += r.cpuSeconds;
    contextSwitches += r.contextSwitches;
  }
  // Steps per second of the application and the line; the script's own waits are the
  // chip's time, the same at every rate, and are left out.
  double stepsPerSecond() const { return stepsPerSecond(seconds); }
  double replayStepsPerSecond() const { return stepsPerSecond(replaySeconds); }
  double stepsPerSecond(double runSeconds) const {
    return static_cast<double>(steps) / std::max(runSeconds - waitSeconds, 1e-9);
  }
  void addReplay(const ReplayResult& r) {
    replaySeconds = r.seconds;
    replayCpuSeconds = r.cpuSeconds;
    replayContextSwitches = r.contextSwitches;
    replayExchange = r.exchange;
  }
  double perStep(double total) const { return total / static_cast<double>(std::max<std::int64_t>(steps, 1)); }
};

struct BenchFigures {
  std::string modelName;
  std::int32_t flashWords = 0, eepromBytes = 0;
  std::vector<double> startups;  // seconds to the window shown, one a launch
  long long hexBytes = 0;        // the full image's HEX file
  std::vector<double> loads;     // seconds to open that file, one a load
  std::vector<Round> emulated, unemulated;
  double peakMiB = 0;
  std::vector<SweepPoint> sweep;
  PairedSlices paired;
  LatencyRow latency;
};

}  // namespace halvren::bench
