// SPDX-License-Identifier: GPL-3.0-or-later
#include "time_histogram.h"

#include <algorithm>
#include <cmath>

namespace halvren::bench {

void TimeHistogram::add(double us) {
  totalUs_ += us;
  ++count_;
  const double at = us > kLowestUs ? std::log(us / kLowestUs) / std::log(kGrowth) : 0;
  ++bins_[static_cast<std::size_t>(std::clamp(at, 0.0, double{kBins - 1}))];
}

double TimeHistogram::quantile(double fraction) const {
  if (count_ == 0) return 0;
  // The same rank as the (count - 1) * fraction'th of the sorted durations.
  const auto rank = static_cast<std::int64_t>(fraction * static_cast<double>(count_ - 1));
  std::int64_t below = 0;
  for (int k = 0; k < kBins; ++k) {
    below += bins_[static_cast<std::size_t>(k)];
    // The middle of the bin, geometrically.
    if (below > rank) return kLowestUs * std::pow(kGrowth, k + 0.5);
  }
  return kLowestUs * std::pow(kGrowth, kBins);
}

}  // namespace halvren::bench
