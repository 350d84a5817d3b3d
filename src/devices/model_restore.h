// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The model chosen in an earlier run, as start-up restores it.
#include "buffer/memory_buffer.h"
#include "devices/active_model.h"
#include "devices/device_table.h"
#include "platform/settings_store.h"

namespace halvren {

inline constexpr char kModelSetting[] = "Microcontroller Model";

// The number at the start of the "Microcontroller Model" setting (default "1"). A
// number below 1 or above the model count, or text without a number, gives model 1
// and "1" is written back; a number in range is returned without a write.
int RestoreModelNumber(SettingsStore& settings, int modelCount);

// Makes model k the active one, as choosing it in the model dialog does: stores the
// setting and activates the model when k differs from the active one.
void SelectModel(const DeviceTable& table, ActiveModel& model, MemoryBuffer& buffer, SettingsStore& settings, int k);

}  // namespace halvren
