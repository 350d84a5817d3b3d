// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starts halvren-sim as a child process, reads the device path it prints, and stops it
// with SIGTERM (so that it writes its dump) when the test is done with it.
#include <string>
#include <vector>

#include "sim_launcher.h"

namespace halvren::test {

class SimProcess {
 public:
  // Starts the simulator with the given options and extra environment entries
  // ("NAME=value"); ok() tells whether it came up.
  explicit SimProcess(const std::vector<std::string>& options, const std::vector<std::string>& environment = {});

  bool ok() const { return !launcher_.devicePath().empty(); }
  const std::string& devicePath() const { return launcher_.devicePath(); }
  // Sends SIGTERM and waits; returns the exit status (-1 when it did not exit normally).
  int stop() { return launcher_.stop(); }

 private:
  sim::SimLauncher launcher_;
};

// Opens a serial device in raw mode for the tests' own byte exchanges; -1 on failure.
int OpenRawDevice(const std::string& path);
// Reads up to `count` bytes, waiting at most `timeoutMs` for each.
std::vector<unsigned char> ReadBytes(int fd, std::size_t count, int timeoutMs);

}  // namespace halvren::test
