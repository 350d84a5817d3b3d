// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program's own files are: the folder of the executable, and the folder of
// its data files (the device database and the configuration field data), for the window
// and the command line alike.
#include <string>

#include "devices/device_table.h"

namespace halvren {

// The folder holding the executable, ending with the path separator, as UTF-8 text.
// Its case is kept: lower-casing it would name another folder on a file system that
// tells cases apart. Needs the QCoreApplication to exist.
std::string ProgramFolder();

// Where an installed copy keeps its data files: share/halvren beside the prefix's bin
// folder that holds the executable, ending with the path separator.
std::string InstalledDataFolder();

// The folder to read the data files from: the executable's own folder when the device
// database is there (a build tree, a copied folder), else InstalledDataFolder when it is
// there (an installed copy), else the executable's folder again, so that the failure
// names the file beside the program.
std::string DataFolder();

// The message for a device file that could not be read: the path, the reason and both
// places the program looks in.
std::string DeviceFileFailureText(const DeviceFileResult& result);

}  // namespace halvren
