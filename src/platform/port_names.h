// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a serial port is, in words the user recognises: the device a COM number means and,
// where the system knows them, the adapter's description, maker and serial number.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/settings_store.h"

namespace halvren {

// What the system tells of a serial device; a field stays empty where nothing is known
// (a pseudo-terminal, a built-in port without a driver description).
struct PortDescription {
  std::string description;
  std::string manufacturer;
  std::string serialNumber;
};

// Where the descriptions come from: the system's list of serial ports, or a fake.
class PortInfoSource {
 public:
  virtual ~PortInfoSource() = default;
  // The device at `devicePath`, which may be a link such as one under /dev/serial/by-id/.
  virtual PortDescription describe(const std::string& devicePath) = 0;
};

// "/dev/ttyUSB0 (FT232R USB UART, FTDI, A50285BI)": the parts not known are left out,
// the brackets too when none is known.
std::string PortDeviceText(const std::string& devicePath, const PortDescription& description);

// "COM5 = " and the PortDeviceText.
std::string PortNameLine(std::int32_t comNumber, const std::string& devicePath, const PortDescription& description);

// One PortNameLine per COM number, through the user's port map; CR LF between the lines.
std::string PortNameLines(SettingsStore& settings, PortInfoSource& source, const std::vector<std::int32_t>& comNumbers);

// What a user without the right to open serial devices does about it on Linux.
inline constexpr char kDialoutHint[] =
    "To use serial ports on Linux, add yourself to the dialout group (sudo usermod -aG dialout $USER), "
    "then log out and in again.";

// "No permission to open COM5 = /dev/ttyUSB0 (...). " followed by kDialoutHint.
std::string PortPermissionText(const std::string& nameLine);

}  // namespace halvren
