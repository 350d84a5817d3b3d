// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// halvren-sim as a child process, for the programs that drive it (the tests and the
// bench): started with its options, its pseudo-terminal path read from the first line
// it prints, stopped with SIGTERM (so that it writes its dump).
#include <string>
#include <vector>

namespace halvren::sim {

class SimLauncher {
 public:
  SimLauncher() = default;
  SimLauncher(const SimLauncher&) = delete;
  SimLauncher& operator=(const SimLauncher&) = delete;
  ~SimLauncher() { stop(); }

  // Starts the simulator (stopping one started before) with these arguments; the
  // environment entries ("NAME=value") replace or add to this process's own. False (and
  // error()) when it did not print a device path.
  bool start(const std::string& program, const std::vector<std::string>& arguments,
             const std::vector<std::string>& environment = {});
  // SIGTERM, then waits for it to end. Its exit status; -1 when it did not exit
  // normally or was not running.
  int stop();

  const std::string& devicePath() const { return devicePath_; }
  const std::string& error() const { return error_; }

 private:
  int pid_ = -1;
  std::string devicePath_;
  std::string error_;
};

}  // namespace halvren::sim
