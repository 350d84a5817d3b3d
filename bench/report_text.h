// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bench's figures as text: numbers through printf formats, and a set of runs as
// its median with the range.
#include <string>
#include <vector>

#include "exchange_times.h"

namespace halvren::bench {

struct Spread {
  double median = 0, low = 0, high = 0;
};

Spread SpreadOf(std::vector<double> values);

// printf's `format` with up to three numbers.
std::string Format(const char* format, double a, double b = 0, double c = 0);

// "12.3 s (11.9 s to 13.0 s, 3 runs)"; the median alone for a single run.
std::string SpreadText(const Spread& s, int count, const char* format);
std::string SpreadText(const std::vector<double>& values, const char* format);

// The exchanges of the window's runs against the client's, each figure the median of
// the runs: "answer waits in all / p10 / median / p99: window 7.012 s / 398 / 556 us /
// 1081 us, minimal client ...; turnarounds in all / median / p90: ...".
std::string ExchangeTimesText(const std::vector<ExchangeTimeFigures>& window,
                              const std::vector<ExchangeTimeFigures>& client);

}  // namespace halvren::bench
