// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where an exchange's time goes, seen from the program's side of the line: the wait from
// a request's last byte to the first answer byte handed over, and the turnaround from
// the answer to the next byte sent. The window (through the counting link) and the
// minimal client note the same moments, so the two can be told apart by where they
// differ: in the work between an answer and the next request, or in the wait.
#include <chrono>
#include <optional>

#include "time_histogram.h"

namespace halvren::bench {

struct ExchangeTimeFigures {
  double waitSeconds = 0;  // all of the run's waits together
  double turnaroundSeconds = 0;
  double waitP10Us = 0;
  double waitMedianUs = 0;
  double waitP99Us = 0;
  double turnaroundMedianUs = 0;
  double turnaroundP90Us = 0;
};

class ExchangeTimes {
 public:
  void restart();
  void wrote();     // a byte is about to go out
  void received();  // answer bytes have been handed over
  void waited();    // a script wait: the turnaround it falls in is the chip's time, not counted
  ExchangeTimeFigures figures() const;

 private:
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> lastWrite_, lastReceipt_;
  TimeHistogram waits_, turnarounds_;
};

}  // namespace halvren::bench
