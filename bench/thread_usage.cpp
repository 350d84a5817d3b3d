// SPDX-License-Identifier: GPL-3.0-or-later
#include "thread_usage.h"

#include <sys/resource.h>
#include <time.h>

namespace halvren::bench {

// Each figure stays 0 when its call fails; CLOCK_THREAD_CPUTIME_ID and RUSAGE_THREAD count only
// the calling thread, so two readings on the same thread bracket that thread's work.
ThreadUsage ThreadUsageNow() {
  ThreadUsage usage;
  timespec cpu{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu) == 0)
    usage.cpuSeconds = static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) / 1e9;
  rusage counts{};
  if (getrusage(RUSAGE_THREAD, &counts) == 0) usage.contextSwitches = counts.ru_nvcsw + counts.ru_nivcsw;
  return usage;
}

}  // namespace halvren::bench
