// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The programmer port as the rest of the program sees it. Owned by the serial port
// settings of the main window; read by the chip operations.
#include <cstdint>
#include <string>

namespace halvren {

struct PortState {
  std::int32_t PortNumber = 2;  // COM number 1..16
  std::string BaudText = "56000";
  bool PortReady = false;       // true while the last opening succeeded and the port works
};

}  // namespace halvren
