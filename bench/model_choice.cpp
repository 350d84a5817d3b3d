// SPDX-License-Identifier: GPL-3.0-or-later
#include "model_choice.h"

#include <algorithm>
#include <cstdint>

#include "devices/active_model.h"

namespace halvren::bench {

// Picks the model to time by size, finds a model by name, and strips the "(L)" marker to get the
// simulator's part name.
int LargestModel(const DeviceTable& devices) {
  int best = 1;
  std::int64_t bestSize = -1;
  for (int k = 1; k <= devices.count(); ++k) {
    ActiveModel model;
    MemoryBuffer buffer;
    model.index = k;
    // Models that fail to activate are skipped; if none activates, model 1 is returned.
    if (!ActivateModel(devices, model, buffer)) continue;
    // A negative EEPROM size counts as zero.
    const std::int64_t size = std::int64_t{buffer.flashSize} + std::max(buffer.eepromSize, 0);
    if (size > bestSize) {
      bestSize = size;
      best = k;
    }
  }
  return best;
}

int FindModel(const DeviceTable& devices, const std::string& name) {
  for (int k = 1; k <= devices.count(); ++k)
    if (devices.model(k).name == name) return k;
  return 0;
}

std::string SimPartName(std::string name) {
  const std::size_t at = name.find("(L)");
  if (at != std::string::npos) name.erase(at, 3);
  return name;
}

}  // namespace halvren::bench
