// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A Clock whose time moves only when the code under test sleeps or the test advances it.
#include <vector>

#include "platform/clock.h"

namespace halvren::test {

class FakeClock : public Clock {
 public:
  double nowSeconds() override { return now; }
  void sleepMs(int milliseconds) override {
    sleeps.push_back(milliseconds);
    now += milliseconds / 1000.0;
  }
  double now = 1000.0;
  std::vector<int> sleeps;
};

}  // namespace halvren::test
