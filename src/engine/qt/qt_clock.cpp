// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/qt/qt_clock.h"

#include <QThread>

namespace halvren {

// Seconds are counted from construction: nowSeconds reads the time since this start.
QtClock::QtClock() { timer_.start(); }

double QtClock::nowSeconds() { return static_cast<double>(timer_.nsecsElapsed()) / 1e9; }

void QtClock::sleepMs(int milliseconds) {
  // Zero or negative waits return at once.
  if (milliseconds > 0) QThread::msleep(static_cast<unsigned long>(milliseconds));
}

}  // namespace halvren
