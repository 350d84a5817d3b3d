// SPDX-License-Identifier: GPL-3.0-or-later
#include "port_attach.h"

#include "platform/qt/settings_store_qt.h"
#include "platform/port_map.h"

namespace halvren::sim {

void PortAttachment::attach(int comNumber, const std::string& devicePath) {
  // Detaching first puts back whatever an earlier attach replaced, so the value remembered below
  // is the user's own setting and not this object's earlier device path.
  detach();
  QtSettingsStore store;
  store.EnsureSettingsKey();
  const std::string name = PortMappingSettingName(comNumber);
  // A missing setting reads as empty: no mapping.
  previous_ = store.ReadOptionalTextSetting(name);
  store.WriteTextSetting(name, devicePath);
  comNumber_ = comNumber;
}

void PortAttachment::detach() {
  // A zero comNumber_ means nothing is attached, so a second detach, such as the destructor's
  // after an explicit call, changes nothing.
  if (comNumber_ == 0) return;
  const std::string name = PortMappingSettingName(comNumber_);
  comNumber_ = 0;
  if (!previous_.empty()) {
    QtSettingsStore().WriteTextSetting(name, previous_);
    return;
  }
  QtSettingsStore().RemoveSetting(name);
}

}  // namespace halvren::sim
