// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_text.h"

#include <algorithm>
#include <cstdio>

namespace halvren::bench {

// Takes the values by copy, so sorting leaves the caller's vector as it was; an even count
// averages the two middle values, e.g. {3, 1, 4, 2} sorts to 1 2 3 4 and gives median 2.5, low 1,
// high 4, and an empty set gives all zeros.
Spread SpreadOf(std::vector<double> values) {
  Spread s;
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  s.low = values.front();
  s.high = values.back();
  return s;
}

// All three numbers are passed whatever the format uses, and snprintf ignores the extra ones; text
// beyond 159 characters is cut off at the buffer.
std::string Format(const char* format, double a, double b, double c) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

std::string SpreadText(const Spread& s, int count, const char* format) {
  if (count <= 1) return Format(format, s.median);
  return Format(format, s.median) + " (" + Format(format, s.low) + " to " + Format(format, s.high) + ", " +
         std::to_string(count) + " runs)";
}

std::string SpreadText(const std::vector<double>& values, const char* format) {
  return SpreadText(SpreadOf(values), static_cast<int>(values.size()), format);
}

std::string ExchangeTimesText(const std::vector<ExchangeTimeFigures>& window,
                              const std::vector<ExchangeTimeFigures>& client) {
  // Collects one figure, picked by a pointer to member, from every run and returns its median, so
  // each figure is taken across the runs on its own.
  const auto median = [](const std::vector<ExchangeTimeFigures>& runs, double ExchangeTimeFigures::*figure) {
    std::vector<double> values;
    for (const ExchangeTimeFigures& run : runs) values.push_back(run.*figure);
    return SpreadOf(values).median;
  };
  using Figure = double ExchangeTimeFigures::*;
  // Formats the three figures for the window, then for the client; a non-null top appends a fourth
  // median in microseconds, which the answer waits use for their p99 and the turnarounds leave
  // out.
  const auto both = [&](const char* format, Figure all, Figure low, Figure high, Figure top = nullptr) {
    const auto of = [&](const std::vector<ExchangeTimeFigures>& runs) {
      return Format(format, median(runs, all), median(runs, low), median(runs, high)) +
             (top ? Format(" / %.0f us", median(runs, top)) : "");
    };
    return "window " + of(window) + ", minimal client " + of(client);
  };
  using F = ExchangeTimeFigures;
  return "answer waits in all / p10 / median / p99: " +
         both("%.3f s / %.0f / %.0f us", &F::waitSeconds, &F::waitP10Us, &F::waitMedianUs, &F::waitP99Us) +
         "; turnarounds in all / median / p90: " +
         both("%.3f s / %.1f / %.1f us", &F::turnaroundSeconds, &F::turnaroundMedianUs, &F::turnaroundP90Us);
}

}  // namespace halvren::bench
