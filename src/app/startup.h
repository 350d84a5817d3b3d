// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start-up steps that come before the main window: where the program lives and what
// happens when its device database cannot be used.
#include <iosfwd>
#include <optional>
#include <string>

#include "devices/device_table.h"
#include "platform/app_identity.h"
#include "platform/qt/program_files.h"

namespace halvren {

// What start-up does with the device file's outcome. Loaded: nothing, start-up goes
// on (nullopt). Unreadable, or NoModels: what is wrong goes to `errors` (standard
// error) and, in a widget application, into a modal error dialog; exit code 1.
std::optional<int> ReportDeviceFileFailure(const DeviceFileResult& result, std::ostream& errors);

}  // namespace halvren
