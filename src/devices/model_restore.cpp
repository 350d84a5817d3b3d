// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/model_restore.h"

#include <string>

#include "platform/number_reader.h"

namespace halvren {

int RestoreModelNumber(SettingsStore& settings, int modelCount) {
  // ReadNumber rounds, so "2.6" gives 3; text with no number gives 0, which is out of range and
  // resets the setting to "1".
  const std::int32_t number = ReadNumber(settings.ReadTextSetting(kModelSetting, "1"));
  if (number >= 1 && number <= modelCount) return number;
  settings.WriteTextSetting(kModelSetting, "1");
  return 1;
}

void SelectModel(const DeviceTable& table, ActiveModel& model, MemoryBuffer& buffer, SettingsStore& settings, int k) {
  // Choosing the active model again neither writes the setting nor reactivates it.
  if (k == model.index) return;
  settings.WriteTextSetting(kModelSetting, std::to_string(k));
  model.index = k;
  ActivateModel(table, model, buffer);
}

}  // namespace halvren
