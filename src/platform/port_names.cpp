// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/port_names.h"

#include "platform/port_map.h"

namespace halvren {

std::string PortDeviceText(const std::string& devicePath, const PortDescription& description) {
  std::string text = devicePath;
  std::string known;
  // Fields are joined in a fixed order (description, manufacturer, serial number), with ", " only
  // between non-empty ones, so an empty manufacturer gives "FT232R USB UART, A50285BI".
  for (const std::string* part : {&description.description, &description.manufacturer, &description.serialNumber}) {
    if (part->empty()) continue;
    if (!known.empty()) known += ", ";
    known += *part;
  }
  if (!known.empty()) text += " (" + known + ")";
  return text;
}

std::string PortNameLine(std::int32_t comNumber, const std::string& devicePath, const PortDescription& description) {
  return "COM" + std::to_string(comNumber) + " = " + PortDeviceText(devicePath, description);
}

// Each COM number goes through the user's mapping before the source is asked, so a remapped port
// is described by the path it now means; an empty list gives empty text.
std::string PortNameLines(SettingsStore& settings, PortInfoSource& source, const std::vector<std::int32_t>& comNumbers) {
  std::string lines;
  for (const std::int32_t n : comNumbers) {
    const std::string path = ComDevicePath(settings, n);
    // The separator goes before every line but the first, so the text never ends in CR LF.
    if (!lines.empty()) lines += "\r\n";
    lines += PortNameLine(n, path, source.describe(path));
  }
  return lines;
}

std::string PortPermissionText(const std::string& nameLine) {
  return "No permission to open " + nameLine + ". " + kDialoutHint;
}

}  // namespace halvren
