// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How often a run services the window. The engine yields after every byte it sends, a
// few hundred thousand times in a run of a large part, but a click waits unnoticed for
// up to about 10 ms and a display shows at most about 60 frames a second: servicing
// the event loop or repainting more often than that costs the run time and shows the
// user nothing more.
#include <limits>

#include "platform/clock.h"

namespace halvren {

class EventPacer {
 public:
  // Pending input is handled at least this often while a run yields.
  static constexpr double kServiceSeconds = 0.010;
  // A changed text is painted at most this often: one frame of a 60 Hz display.
  static constexpr double kFrameSeconds = 0.016;

  explicit EventPacer(Clock& clock) : clock_(clock) {}

  // Asked at a yield: true when the last service is kServiceSeconds or more ago, and
  // then this one is noted as the last.
  bool serviceDue();
  // Notes a service made regardless of the pace (a run's start and end).
  void serviced();
  // Seconds until a changed text may be painted; 0 when it may be painted now.
  double untilNextFrame();
  // Notes that a changed text was handed to the window to paint.
  void painted();

 private:
  Clock& clock_;
  // Minus infinity: the first service and the first paint are due at once.
  double lastService_ = -std::numeric_limits<double>::infinity();
  double lastPaint_ = -std::numeric_limits<double>::infinity();
};

}  // namespace halvren
