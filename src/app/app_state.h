// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The records the whole run shares, created once at start-up and passed by reference.
#include <string>

#include "buffer/memory_buffer.h"
#include "devices/active_model.h"
#include "devices/config_fields.h"
#include "devices/device_table.h"
#include "platform/port_state.h"
#include "platform/settings_store.h"
#include "ui/ui_state.h"

namespace halvren {

struct AppState {
  explicit AppState(SettingsStore& store) : settings(store) {}

  SettingsStore& settings;
  std::string programFolder;  // the data files' folder (DataFolder), ending with the separator
  DeviceTable devices;
  ConfigFieldTable configFields;      // empty when halvrenconfig.txt is missing or damaged
  ChipPart chipPart = ChipPart::F;    // the part in the socket, once its device ID tells
  ActiveModel model;
  MemoryBuffer buffer;
  PortState port;
  std::string lastPath;       // folder offered by the HEX file dialogs
  UiState ui;                 // colour theme and dialog record of the windows
};

}  // namespace halvren
