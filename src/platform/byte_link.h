// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine's side of the serial port to the programmer. The Qt layer implements it
// with QSerialPort; the tests with a recording fake.
#include <cstdint>

namespace halvren {

class ByteLink {
 public:
  virtual ~ByteLink() = default;
  // Writes one byte; it reaches the wire without waiting for a later event.
  virtual void writeByte(std::uint8_t value) = 0;
  // Switches the receive notification. While it is off, received bytes stay in the
  // port and are delivered, none dropped, once it is on again.
  virtual void setReceiveNotification(bool on) = 0;
  // Throws away every received byte that has not been delivered yet.
  virtual void discardPending() = 0;
};

}  // namespace halvren
