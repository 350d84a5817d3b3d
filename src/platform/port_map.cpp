#include "platform/port_map.h"

namespace halvren {

std::string DefaultDevicePath(int comNumber) {
  if (comNumber >= 1 && comNumber <= 4) return "/dev/ttyS" + std::to_string(comNumber - 1);
  if (comNumber >= 5 && comNumber <= 12) return "/dev/ttyUSB" + std::to_string(comNumber - 5);
  if (comNumber >= 13 && comNumber <= 16) return "/dev/ttyACM" + std::to_string(comNumber - 13);
  return {};
}

std::string PortMappingSettingName(int comNumber) { return "COM" + std::to_string(comNumber) + " Device"; }

}  // namespace halvren
