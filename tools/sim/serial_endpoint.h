// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulator's end of the serial line: a new pseudo-terminal, or an existing device.
#include <string>

namespace halvren::sim {

struct SerialEndpoint {
  int fd = -1;          // read and write the application's bytes here
  int keepOpenFd = -1;  // our own descriptor on the pseudo-terminal's device end
  std::string path;     // the device the application opens
  std::string error;    // why opening failed (fd < 0)
};

// Opens a pseudo-terminal in raw mode. The simulator keeps its device end open too, so
// the application may open and close it any number of times without the line hanging up.
SerialEndpoint OpenPseudoTerminal();
// Opens an existing serial device in raw mode (8 data bits, no parity, 1 stop bit).
SerialEndpoint OpenSerialDevice(const std::string& path, long baud);
void CloseEndpoint(SerialEndpoint& endpoint);

}  // namespace halvren::sim
