// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/qt/low_latency.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

namespace halvren {

// Reads the current serial flags first and writes them back only when low latency is not already
// set.
bool RequestLowLatency(int fd) {
  serial_struct serial{};
  if (ioctl(fd, TIOCGSERIAL, &serial) != 0) return false;
  if ((serial.flags & ASYNC_LOW_LATENCY) != 0) return true;
  serial.flags |= ASYNC_LOW_LATENCY;
  return ioctl(fd, TIOCSSERIAL, &serial) == 0;
}

}  // namespace halvren
