// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which COM numbers open: the start-up scan of the window and the command line's default
// port when none is stored.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/settings_store.h"

namespace halvren {

// What the scan found.
struct PortScan {
  // "- Serial port COMn available" a line, ascending, CR LF between lines.
  std::string PortList;
  // Highest openable COM number; 2 when none opened.
  std::int32_t LastAvailablePort = 2;
  // The COM numbers that opened, ascending.
  std::vector<std::int32_t> Available;
  // The COM numbers whose device is there but the user may not open, ascending.
  std::vector<std::int32_t> Denied;
};

enum class ProbeOutcome { Opened, Denied, Failed };

// Whether COM n opens at 9600 baud and closes again; Denied when the device refused
// this user. Shows nothing.
ProbeOutcome ProbePortOutcome(SettingsStore& settings, std::int32_t comNumber);
// 1 when COM n opens at 9600 baud and closes again, 0 otherwise. Shows nothing.
int ProbePort(SettingsStore& settings, std::int32_t comNumber);

// Probes COM1 to COM16 in order.
PortScan ScanPorts(SettingsStore& settings);

}  // namespace halvren
