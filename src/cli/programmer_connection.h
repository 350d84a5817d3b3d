// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The programmer port as the command line drives it: the serial port in use, a scripted
// programmer in the tests.
#include <cstdint>
#include <string>

#include "platform/byte_link.h"

namespace halvren {
class Engine;
}

namespace halvren::cli {

class ProgrammerConnection {
 public:
  virtual ~ProgrammerConnection() = default;
  // Opens the device at `baud`, 8 data bits, no parity, 1 stop bit; false when it cannot.
  virtual bool open(const std::string& devicePath, std::int32_t baud) = 0;
  // The last open failed because the user may not open the device.
  virtual bool openDenied() const = 0;
  // What the engine writes its requests to.
  virtual ByteLink& link() = 0;
  // From now on the answers, reply timeouts and port failures go to `engine`.
  virtual void attach(Engine& engine) = 0;
};

}  // namespace halvren::cli
