// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// COM numbers stay the user's vocabulary; this maps them to serial devices.
// Linux: COM1-4 /dev/ttyS0-3, COM5-12 /dev/ttyUSB0-7, COM13-16 /dev/ttyACM0-3.
// A per-user setting can point any COM number at another path (a /dev/serial/by-id link,
// a pseudo-terminal, the simulator).
#include <string>

#include "platform/settings_store.h"

namespace halvren {

// The stored port choice, shared by the window and the command line.
inline constexpr char kPortNumberSetting[] = "Serial Port Number";
inline constexpr char kBaudRateSetting[] = "Serial Port Baud Rate";
inline constexpr char kDefaultBaudText[] = "56000";
// The COM numbers the program scans and accepts.
inline constexpr std::int32_t kFirstPortNumber = 1;
inline constexpr std::int32_t kLastPortNumber = 16;

// The device a COM number means when no per-user mapping names another.
std::string DefaultDevicePath(int comNumber);

// Name of the text setting that maps a COM number to a device path, e.g. "COM7 Device".
std::string PortMappingSettingName(int comNumber);

}  // namespace halvren

namespace halvren {

// The device a COM number means for this user: the "COMn Device" setting when it holds
// a path, otherwise the platform's default device for that number.
std::string ComDevicePath(SettingsStore& settings, int comNumber);

// The COM number a typed answer names ("7", "COM7", "com 7"): 1 to 16, or 0 for anything else.
int TypedComNumber(const std::string& typed);

// The baud rate a typed answer names, as it is stored ("9600"; a fraction is kept as
// typed, in plain decimal): empty text outside 1200 to 56000.
std::string TypedBaudText(const std::string& typed);

}  // namespace halvren
