#pragma once
// The system's own list of serial ports (QSerialPortInfo) as a source of port descriptions.
#include "platform/port_names.h"

namespace halvren {

class SystemPortInfoSource : public PortInfoSource {
 public:
  // A link (/dev/serial/by-id/...) is followed to the device it names. A device the
  // system does not list as a serial port, such as a pseudo-terminal, is described by
  // nothing.
  PortDescription describe(const std::string& devicePath) override;
};

}  // namespace halvren
