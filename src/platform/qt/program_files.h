#pragma once
// Where the program's own files are: the folder of the executable, which holds the
// device database, for the window and the command line alike.
#include <string>

#include "devices/device_table.h"

namespace halvren {

// The folder holding the executable, ending with the path separator, as UTF-8 text.
// Its case is kept: lower-casing it would name another folder on a file system that
// tells cases apart. Needs the QCoreApplication to exist.
std::string ProgramFolder();

// The message for a device file that could not be read: the path and the reason.
std::string DeviceFileFailureText(const DeviceFileResult& result);

}  // namespace halvren
