// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bench's report on standard output: the rounds, memory, start-up and HEX loading,
// then the latency row, the paired slices and the sweep where they were measured.
#include <iosfwd>

#include "bench_figures.h"
#include "bench_options.h"

namespace halvren::bench {

void PrintReport(std::ostream& out, const BenchFigures& figures, const BenchOptions& options);

}  // namespace halvren::bench
