#pragma once
// COM numbers stay the user's vocabulary; this maps them to serial devices.
// Linux: COM1-4 /dev/ttyS0-3, COM5-12 /dev/ttyUSB0-7, COM13-16 /dev/ttyACM0-3.
// Windows: COMn itself. A per-user setting can point any COM number at another path
// (a /dev/serial/by-id link, a pseudo-terminal, the simulator).
#include <string>

namespace halvren {

// The device a COM number means when no per-user mapping names another.
std::string DefaultDevicePath(int comNumber);

// Name of the text setting that maps a COM number to a device path, e.g. "COM7 Device".
std::string PortMappingSettingName(int comNumber);

}  // namespace halvren
