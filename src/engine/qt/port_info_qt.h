// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's own list of serial ports (QSerialPortInfo) as a source of port descriptions.
#include <QSerialPort>
#include <QString>

#include "platform/port_names.h"

namespace halvren {

class SystemPortInfoSource : public PortInfoSource {
 public:
  // A link (/dev/serial/by-id/...) is followed to the device it names. A device the
  // system does not list as a serial port, such as a pseudo-terminal, is described by
  // nothing.
  PortDescription describe(const std::string& devicePath) override;
};

// Whether a failed opening of `devicePath` with `error` is this user's lack of rights on
// a device node. QSerialPort also reports a device locked by another program, or a busy
// one, as PermissionError; the system's own access check tells them apart.
bool OpenRefusedForPermission(const QString& devicePath, QSerialPort::SerialPortError error);

}  // namespace halvren
