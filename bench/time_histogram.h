// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Durations counted in logarithmic bins: quantiles to within a tenth of a percent in a
// fixed 81 KiB, where a run of a few hundred thousand exchanges kept as samples would
// grow the bench's own memory by megabytes and with it the peak it reports.
#include <array>
#include <cstdint>

namespace halvren::bench {

class TimeHistogram {
 public:
  void add(double us);
  // The value below which `fraction` of the durations lie, to within a bin's width;
  // 0 when there are none.
  double quantile(double fraction) const;
  double totalUs() const { return totalUs_; }
  std::int64_t count() const { return count_; }

 private:
  // Bins from kLowestUs up, each kGrowth times as wide as the one before; shorter
  // durations count in the first, longer in the last (about 10 s).
  static constexpr double kLowestUs = 0.01;
  static constexpr double kGrowth = 1.002;
  static constexpr int kBins = 10400;
  std::array<std::int64_t, kBins> bins_{};
  double totalUs_ = 0;
  std::int64_t count_ = 0;
};

}  // namespace halvren::bench
