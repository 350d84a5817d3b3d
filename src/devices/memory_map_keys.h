// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The memory map of a model as its device-file keys give it: "useridaddr:",
// "deviceidaddr:", "configaddr:", "calibaddr:" and "eepromaddr:" (hexadecimal word
// addresses; "calibaddr:" the first calibration word and, optionally, how many follow
// it). A key that is absent keeps the PIC1xF1 value, so a model that names none keeps
// the map it always had.
#include <string>

#include "buffer/memory_map.h"
#include "devices/device_table.h"

namespace halvren {

struct MemoryMapReading {
  MemoryMap map;
  // The first key whose value cannot be read or does not fit the map, as "key: value",
  // and why; both empty when the map is whole.
  std::string badKey;
  std::string why;
  bool ownMap = false;  // the model names at least one map key
};

MemoryMapReading ReadMemoryMap(const DeviceModel& model);

}  // namespace halvren
