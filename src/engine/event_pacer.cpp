// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/event_pacer.h"

#include <algorithm>

namespace halvren {

bool EventPacer::serviceDue() {
  const double now = clock_.nowSeconds();
  if (now - lastService_ < kServiceSeconds) return false;
  lastService_ = now;
  return true;
}

void EventPacer::serviced() { lastService_ = clock_.nowSeconds(); }

double EventPacer::untilNextFrame() { return std::max(0.0, lastPaint_ + kFrameSeconds - clock_.nowSeconds()); }

void EventPacer::painted() { lastPaint_ = clock_.nowSeconds(); }

}  // namespace halvren
