// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// halvren-cli's one operation: the command line read, the device database, the model, the
// HEX file and the port taken as the window takes them, the engine run to its end, and
// the exit code that says how it went.
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/programmer_connection.h"

namespace halvren::cli {

enum ExitCode : int {
  kExitSuccess = 0,
  kExitChipDisagrees = 1,  // Verify mismatch, chip not blank
  kExitBadInput = 2,       // usage, unknown model, HEX file, device file
  kExitProgrammer = 3,     // port cannot be opened, no answer, port error
  kExitWrongChip = 4,      // another chip in the socket, or none
  kExitFiles = 5,          // the log or the serial file cannot be written
  // Standard output or standard error could not be written (a closed pipe): the run
  // ends as on a signal, with the code a SIGPIPE would have given.
  kExitOutputClosed = 141,
};

// Runs the command; needs the QCoreApplication. `terminal`: standard error is a terminal.
// The device file comes from DataFolder(), the programmer through the serial port.
int RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors, bool terminal);
// The same with the device file from `dataFolder` and the programmer on `programmer`.
int RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors, bool terminal,
                   const std::string& dataFolder, ProgrammerConnection& programmer);

}  // namespace halvren::cli
