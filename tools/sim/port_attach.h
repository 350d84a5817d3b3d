// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Points one of the application's COM numbers at the simulator's pseudo-terminal
// through the per-user setting "COMn Device", and puts the setting back afterwards.
// Written with the application's own settings store, so the two always agree on
// where and how the setting is kept.
#include <string>

namespace halvren::sim {

class PortAttachment {
 public:
  PortAttachment() = default;
  PortAttachment(const PortAttachment&) = delete;
  PortAttachment& operator=(const PortAttachment&) = delete;
  ~PortAttachment() { detach(); }

  // Stores `devicePath` as COM `comNumber`'s device, remembering the previous value.
  void attach(int comNumber, const std::string& devicePath);
  // Restores the previous value, or removes the setting when there was none.
  void detach();

 private:
  int comNumber_ = 0;
  std::string previous_;
};

}  // namespace halvren::sim
