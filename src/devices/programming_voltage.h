// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The programming voltage (Vpp, on MCLR) a model takes: the range its programming
// document allows and the setting to use, from "vpp: <min> <max> <setting>" in volts.
// The programmer's Vpp is set by hand (Test Vpp shows it), so the program can only tell
// the user which setting a model needs and which models that setting would damage.
#include <cstdint>
#include <string>
#include <string_view>

#include "devices/device_table.h"

namespace halvren {

struct ProgrammingVoltage {
  std::int32_t minTenths = 80;   // 8.0 V: the PIC1xF1 parts, for a model without "vpp:"
  std::int32_t maxTenths = 90;   // 9.0 V: the PIC1xF1 parts are damaged above it
  std::int32_t setTenths = 85;
  friend bool operator==(const ProgrammingVoltage&, const ProgrammingVoltage&) = default;
};

struct VoltageReading {
  ProgrammingVoltage voltage;
  bool valid = true;  // false: the text is not three voltages with min <= setting <= max
};

VoltageReading ReadProgrammingVoltage(std::string_view text);

// "12.0 V": tenths of a volt as text.
std::string VoltsText(std::int32_t tenths);

// "10.0-13.5 V".
std::string VoltageRange(const ProgrammingVoltage& voltage);

// "Vpp 10.0-13.5 V, set 12.0 V".
std::string VoltageSummary(const ProgrammingVoltage& voltage);

// What the user must do before the first run of `next` when `previous` was selected
// before; empty when both take the same setting. Names the voltage to set with Test
// Vpp and the models of the table whose range that setting exceeds.
std::string VoltageChangeNotice(const DeviceTable& table, const DeviceModel& previous, const DeviceModel& next);

}  // namespace halvren
