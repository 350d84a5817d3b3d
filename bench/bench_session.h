// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One bench run's moves against the simulator: a fresh halvren-sim for each measurement
// (emulating the wire at a rate, or not at all), the window's Program All and Verify,
// the minimal client replaying their transcripts, and halvren-cli timed launch to exit.
#include <string>
#include <vector>

#include "bench_app.h"
#include "exchange_replay.h"
#include "platform/qt/settings_store_qt.h"
#include "sim_launcher.h"

namespace halvren::bench {

// The COM number the window's serial port is mapped to the simulator under.
inline constexpr int kBenchComNumber = 16;

class BenchSession {
 public:
  BenchSession(QtSettingsStore& settings, BenchApp& app, std::string part);

  // Starts a simulator (emulating the wire at baud, or not at all for 0) in place of the
  // one before and points the window's serial port at it; reopens the port when the
  // window is loaded.
  bool useSimulator(long baud, bool reopen);
  void stopSimulator();

  // halvren-cli programs and verifies the image against a fresh simulator emulating the
  // wire at baud: its time from launch to exit, or a negative number (with a message).
  double commandLine(long baud, const std::string& modelName, const std::string& hexPath);

  // The transcripts replayed by the minimal client against a fresh simulator emulating
  // the wire at baud (not at all for 0): their times and thread usage summed, the
  // exchange times of the first, not ok (with a message) when one of them failed.
  ReplayResult replay(long baud, const std::vector<const Transcript*>& transcripts);

  // Program All, then Verify; false (with a message) when either did not succeed. Their
  // transcripts go to the two given, when given.
  bool programAndVerify(ButtonRun& program, ButtonRun& verify, Transcript* programSent = nullptr,
                        Transcript* verifySent = nullptr);

 private:
  QtSettingsStore& settings_;
  BenchApp& app_;
  std::string part_;
  sim::SimLauncher sim_;
};

}  // namespace halvren::bench
