#pragma once
// halvren-cli's one operation: the command line read, the device database, the model, the
// HEX file and the port taken as the window takes them, the engine run to its end, and
// the exit code that says how it went.
#include <iosfwd>
#include <string>
#include <vector>

namespace halvren::cli {

enum ExitCode : int {
  kExitSuccess = 0,
  kExitChipDisagrees = 1,  // Verify mismatch, chip not blank
  kExitBadInput = 2,       // usage, unknown model, HEX file, device file
  kExitProgrammer = 3,     // port cannot be opened, no answer, port error
  kExitWrongChip = 4,      // another chip in the socket, or none
};

// Runs the command; needs the QCoreApplication. `terminal`: standard error is a terminal.
int RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors, bool terminal);

}  // namespace halvren::cli
