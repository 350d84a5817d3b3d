// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The yardstick for the application's own share: a minimal program that replays a
// run's transcript over the same serial device, as fast as blocking reads allow. It
// sends each request once the answers to the previous one are in, and waits where
// the script waited, so it puts the same bytes on the wire in the same order.
#include <string>

#include "exchange_times.h"
#include "wire_count.h"

namespace halvren::bench {

struct ReplayResult {
  bool ok = false;
  double seconds = 0;  // from the first byte sent to the last answer received
  double cpuSeconds = 0;  // the replaying thread's, over the same span
  long contextSwitches = 0;
  ExchangeTimeFigures exchange;
  std::string error;
};

ReplayResult ReplayTranscript(const std::string& devicePath, const Transcript& transcript);

}  // namespace halvren::bench
