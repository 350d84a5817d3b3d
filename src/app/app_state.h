#pragma once
// The records the whole run shares, created once at start-up and passed by reference.
#include <string>

#include "buffer/memory_buffer.h"
#include "devices/active_model.h"
#include "devices/device_table.h"
#include "platform/port_state.h"
#include "platform/settings_store.h"
#include "ui/ui_state.h"

namespace halvren {

struct AppState {
  explicit AppState(SettingsStore& store) : settings(store) {}

  SettingsStore& settings;
  std::string programFolder;  // the executable's folder, ending with the separator
  DeviceTable devices;
  ActiveModel model;
  MemoryBuffer buffer;
  PortState port;
  std::string lastPath;       // folder offered by the HEX file dialogs
  UiState ui;                 // colour theme and dialog record of the windows
};

}  // namespace halvren
