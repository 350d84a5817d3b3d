// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Time as the engine sees it: a clock in seconds and a blocking wait. Tests replace
// it with a fake so that script waits cost no real time.
namespace halvren {

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic seconds with at least hundredths.
  virtual double nowSeconds() = 0;
  // Blocks the calling (user-interface) thread for the given milliseconds.
  virtual void sleepMs(int milliseconds) = 0;
};

}  // namespace halvren
