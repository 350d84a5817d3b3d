// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calling thread's processor time and context switches so far: unlike the wall
// time, they hardly depend on what else the machine is doing.

namespace halvren::bench {

struct ThreadUsage {
  double cpuSeconds = 0;
  long contextSwitches = 0;  // voluntary and not
};

ThreadUsage ThreadUsageNow();

}  // namespace halvren::bench
