// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cost of a USB serial adapter's latency timer. Each exchange of the lock-step
// protocol waits for its answer, so an adapter that holds received bytes back adds its
// latency to every one of them. A full run at 16 ms would take over an hour; so a short
// slice (Program All of the first FLASH words) runs against the simulator holding each
// answer back, and its cost per exchange above the wire floor is projected onto the
// exchange count of the full Program All + Verify.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "bench_app.h"
#include "platform/settings_store.h"

namespace halvren::bench {

struct LatencyPoint {
  double latencyMs = 0;
  std::int64_t sliceExchanges = 0;  // requests of the measured slice
  double sliceSeconds = 0;          // its measured time
  double sliceFloorSeconds = 0;     // its wire floor
  double projectedSeconds = 0;      // the full Program All + Verify, projected
};

struct LatencyRow {
  bool ok = false;
  std::int64_t fullExchanges = 0;  // requests of the full Program All + Verify
  double fullFloorSeconds = 0;     // its wire floor at the rate
  std::vector<LatencyPoint> points;
};

// The full run's exchange count and floor come from a Program All + Verify of the whole
// image without wire emulation; each latency's slice runs with the wire emulated at
// `baud`. The simulator stands on COM `comNumber`, which the window reopens for each.
// Leaves the buffer holding the slice's image.
LatencyRow MeasureLatencyRow(BenchApp& app, SettingsStore& settings, int comNumber, const std::string& simPart,
                             long baud, int sliceWords, const std::vector<double>& latenciesMs);

void PrintLatencyRow(std::ostream& out, const LatencyRow& row, long baud, int sliceWords);

}  // namespace halvren::bench
