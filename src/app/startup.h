#pragma once
// Start-up steps that come before the main window: where the program lives and what
// happens when its device database cannot be used.
#include <iosfwd>
#include <optional>
#include <string>

#include "devices/device_table.h"
#include "platform/app_identity.h"

namespace halvren {

// The folder holding the executable, ending with the path separator, as UTF-8 text.
// Its case is kept: lower-casing it would name another folder on a file system that
// tells cases apart. Needs the QCoreApplication to exist.
std::string ProgramFolder();

// The message for a device file that could not be read: the path and the reason.
std::string DeviceFileFailureText(const DeviceFileResult& result);

// What start-up does with the device file's outcome. Loaded: nothing, start-up goes
// on (nullopt). NoModels: ends silently, exit code 0. Unreadable: the failure text
// goes to `errors` (standard error) and, in a widget application, into a modal error
// dialog; exit code 1.
std::optional<int> ReportDeviceFileFailure(const DeviceFileResult& result, std::ostream& errors);

}  // namespace halvren
