// SPDX-License-Identifier: GPL-3.0-or-later
// The pace at which a run services the window: input at least every 10 ms, a changed
// text painted at most once a frame.
#include <gtest/gtest.h>

#include <vector>

#include "engine/event_pacer.h"
#include "support/fake_clock.h"

namespace halvren::test {
namespace {

// One call to serviceDue, made at a point in time, and the answer it must give there.
struct Yield {
  // Given in milliseconds; the loop below divides by 1000 because the fake clock counts seconds,
  // so 10.1 becomes 0.0101 past the start.
  double atMs;  // since the first yield
  bool serviced;
};

struct ServiceCase {
  const char* name;
  std::vector<Yield> yields;
};

TEST(EventPacer, ServicesTheLoopOnlyWhenTenMillisecondsHavePassed) {
  const ServiceCase cases[] = {
      {"the first yield is served", {{0, true}}},
      {"yields within 10 ms are not", {{0, true}, {0.04, false}, {5, false}, {9.9, false}, {10.1, true}}},
      {"the pace counts from the last service, not the last yield",
       {{0, true}, {6, false}, {12, true}, {18, false}, {21.9, false}, {22.1, true}}},
      {"a long gap is one service, not a backlog", {{0, true}, {500, true}, {500.1, false}, {510.2, true}}},
  };
  // Each case gets a fresh clock and pacer, so no case inherits another's last service time.
  for (const ServiceCase& c : cases) {
    FakeClock clock;
    EventPacer pacer(clock);
    const double start = clock.now;
    for (const Yield& y : c.yields) {
      clock.now = start + y.atMs / 1000;
      EXPECT_EQ(pacer.serviceDue(), y.serviced) << c.name << ", at " << y.atMs << " ms";
    }
  }
}

// serviced() counts as a service. At 16 ms from the first service nothing is due, because only 8
// ms have passed since the forced one. 2.1 ms later, 10.1 ms after it, service is due again.
TEST(EventPacer, AForcedServiceRestartsThePace) {
  FakeClock clock;
  EventPacer pacer(clock);
  EXPECT_TRUE(pacer.serviceDue());
  clock.now += 0.008;
  pacer.serviced();
  clock.now += 0.008;
  EXPECT_FALSE(pacer.serviceDue()) << "8 ms after the forced service";
  clock.now += 0.0021;
  EXPECT_TRUE(pacer.serviceDue());
}

struct PaintCase {
  const char* name;
  double lastPaintAgoMs;  // negative: nothing painted yet
  double waitMs;
};

// untilNextFrame gives the seconds left of a 16 ms frame since the last paint. A paint 5 ms ago
// leaves 11 ms; from 16 ms on, or before any paint, the wait is zero.
TEST(EventPacer, PaintsAtMostOnceAFrame) {
  const PaintCase cases[] = {
      {"nothing painted yet", -1, 0},
      {"just painted", 0, 16},
      {"painted 5 ms ago", 5, 11},
      {"painted 15.5 ms ago", 15.5, 0.5},
      {"a frame ago", 16.1, 0},
      {"long ago", 1000, 0},
  };
  for (const PaintCase& c : cases) {
    FakeClock clock;
    EventPacer pacer(clock);
    if (c.lastPaintAgoMs >= 0) {
      pacer.painted();
      clock.now += c.lastPaintAgoMs / 1000;
    }
    // The wait is returned in seconds, so it is scaled to milliseconds to compare with the table.
    EXPECT_NEAR(pacer.untilNextFrame() * 1000, c.waitMs, 1e-6) << c.name;
  }
}

// Paints and services keep separate times. A paint does not use up the first service, and a
// service 12 ms after the paint leaves the frame wait at 16 − 12 = 4 ms.
TEST(EventPacer, PaintsAndServicesArePacedApart) {
  FakeClock clock;
  EventPacer pacer(clock);
  pacer.painted();
  EXPECT_TRUE(pacer.serviceDue()) << "a paint is not a service";
  clock.now += 0.012;
  EXPECT_TRUE(pacer.serviceDue());
  EXPECT_NEAR(pacer.untilNextFrame(), 0.004, 1e-9) << "a service is not a paint";
}

}  // namespace
}  // namespace halvren::test
