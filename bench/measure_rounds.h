// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bench's timed runs through the window: loading the full HEX file, the rounds of
// Program All + Verify with and without wire emulation, and the baud-rate sweep.
#include <string>
#include <vector>

#include "bench_app.h"
#include "bench_figures.h"
#include "bench_options.h"
#include "bench_session.h"

namespace halvren::bench {

// Opens `folder`full.hex as File > Open HEX File does, `runs` times (at least once):
// the seconds of each load.
std::vector<double> TimeHexLoads(BenchApp& app, const std::string& folder, int runs);

// Each round: Program All + Verify at the emulated rate, the same exchanges by the
// minimal client, halvren-cli program of hexPath; then the window and the client
// without wire emulation. False (with a message) at the first that failed.
bool MeasureRounds(BenchSession& session, const BenchOptions& options, const std::string& modelName,
                   const std::string& hexPath, BenchFigures& figures);

// Program All of the first sweepWords FLASH words at each rate of the sweep, by the
// window and by the minimal client. False (with a message) at the first that failed.
bool MeasureSweep(BenchSession& session, BenchApp& app, const BenchOptions& options,
                  std::vector<SweepPoint>& sweep);

}  // namespace halvren::bench
