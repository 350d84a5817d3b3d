// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine's clock on Qt: monotonic seconds and a blocking wait.
#include <QElapsedTimer>

#include "platform/clock.h"

namespace halvren {

class QtClock : public Clock {
 public:
  QtClock();
  double nowSeconds() override;
  void sleepMs(int milliseconds) override;

 private:
  QElapsedTimer timer_;
};

}  // namespace halvren
