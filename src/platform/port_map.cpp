// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/port_map.h"

#include <charconv>
#include <cmath>

#include "platform/number_reader.h"
#include "platform/ascii_case.h"

namespace halvren {
namespace {

// The number as typed, in plain decimal: no point for a whole number.
std::string plainDecimal(double value) {
  if (value == std::floor(value)) return std::to_string(static_cast<long long>(value));
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  return std::string(text, result.ptr);
}

}  // namespace

std::string DefaultDevicePath(int comNumber) {
  if (comNumber >= 1 && comNumber <= 4) return "/dev/ttyS" + std::to_string(comNumber - 1);
  if (comNumber >= 5 && comNumber <= 12) return "/dev/ttyUSB" + std::to_string(comNumber - 5);
  if (comNumber >= 13 && comNumber <= 16) return "/dev/ttyACM" + std::to_string(comNumber - 13);
  return {};
}

std::string PortMappingSettingName(int comNumber) { return "COM" + std::to_string(comNumber) + " Device"; }

std::string ComDevicePath(SettingsStore& settings, int comNumber) {
  // A missing or empty setting means no mapping of this user's own; nothing is written
  // for it, so the settings file holds only the mappings someone made.
  std::string mapped = settings.ReadOptionalTextSetting(PortMappingSettingName(comNumber));
  if (!mapped.empty()) return mapped;
  return DefaultDevicePath(comNumber);
}

int TypedComNumber(const std::string& typed) {
  std::string number = typed;
  if (AsciiLower(number).starts_with("com")) number.erase(0, 3);
  const double x = ReadNumberExact(number);
  return x >= kFirstPortNumber && x <= kLastPortNumber ? RoundToInt32(x) : 0;
}

std::string TypedBaudText(const std::string& typed) {
  const double x = ReadNumberExact(typed);
  return x >= 1200 && x <= 56000 ? plainDecimal(x) : std::string();
}

}  // namespace halvren
