// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Low latency for the programmer port. Every exchange of the lock-step protocol waits for
// its answer byte, and a USB serial adapter may hold received bytes back for its latency
// timer (16 ms by default on FTDI parts) before passing them on: that delay would fall on
// every exchange.
#include <functional>

namespace halvren {

// Asks the driver of the open serial device `fd` to pass received bytes on at once
// (Linux: ASYNC_LOW_LATENCY through TIOCGSERIAL / TIOCSSERIAL; the FTDI driver then sets
// its latency timer to 1 ms). True when the driver took the request; false where it does
// not support it (a pseudo-terminal, some drivers), which does no harm.
bool RequestLowLatency(int fd);

// How the programmer port makes that request; a test puts its own in place.
using LowLatencyRequest = std::function<bool(int fd)>;

}  // namespace halvren
