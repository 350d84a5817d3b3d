// SPDX-License-Identifier: GPL-3.0-or-later
// The bench's exchange figures come from binned durations: its quantiles must agree with
// those of the sorted durations themselves to within a bin, and its totals exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "time_histogram.h"

namespace halvren::bench {
namespace {

double SortedQuantile(std::vector<double> us, double fraction) {
  std::sort(us.begin(), us.end());
  return us[static_cast<std::size_t>(fraction * static_cast<double>(us.size() - 1))];
}

struct Case {
  const char* what;
  std::vector<double> us;
};

std::vector<double> Evenly(double from, double to, int count) {
  std::vector<double> us;
  for (int k = 0; k < count; ++k) us.push_back(from + (to - from) * k / (count - 1));
  return us;
}

TEST(TimeHistogram, QuantilesMatchTheSortedDurationsToWithinABin) {
  std::vector<double> twoKinds(900, 548.0);  // answers at the wire's pace, and a tail of late ones
  twoKinds.insert(twoKinds.end(), 100, 2400.0);
  std::vector<double> shuffled = Evenly(0.2, 5000, 1001);
  std::reverse(shuffled.begin(), shuffled.end());
  const Case cases[] = {
      {"one duration", {37.5}},
      {"evenly from 0.2 us to 5 ms, longest first", shuffled},
      {"two kinds", twoKinds},
      {"sub-microsecond turnarounds", Evenly(0.05, 0.9, 200)},
  };
  for (const Case& c : cases) {
    TimeHistogram histogram;
    for (double us : c.us) histogram.add(us);
    EXPECT_EQ(histogram.count(), static_cast<std::int64_t>(c.us.size())) << c.what;
    EXPECT_NEAR(histogram.totalUs(), std::accumulate(c.us.begin(), c.us.end(), 0.0), 1e-6) << c.what;
    for (double fraction : {0.1, 0.5, 0.9, 0.99}) {
      const double exact = SortedQuantile(c.us, fraction);
      EXPECT_NEAR(histogram.quantile(fraction), exact, exact * 0.0011) << c.what << ", quantile " << fraction;
    }
  }
}

TEST(TimeHistogram, EmptyGivesZeroAndDurationsBeyondTheBinsStayCounted) {
  TimeHistogram histogram;
  EXPECT_EQ(histogram.quantile(0.5), 0);
  histogram.add(0.0);
  histogram.add(60e6);  // a minute: beyond the last bin
  EXPECT_EQ(histogram.count(), 2);
  EXPECT_DOUBLE_EQ(histogram.totalUs(), 60e6);
  EXPECT_LT(histogram.quantile(0.0), 0.011);
  EXPECT_GT(histogram.quantile(1.0), 9e6);
}

}  // namespace
}  // namespace halvren::bench
