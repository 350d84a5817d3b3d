// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_environment.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace halvren::bench {

namespace {
// Makes a private folder under /tmp for the bench's configuration and runtime paths, removes only
// folders that carry its prefix, and reads this process's peak resident size.
constexpr char kFolderPrefix[] = "/tmp/halvren-bench-";
}

std::string IsolateEnvironment() {
  // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable array, not a
  // literal.
  char pattern[] = "/tmp/halvren-bench-XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (!dir) return {};
  const std::string root = dir;
  mkdir((root + "/config").c_str(), 0700);
  mkdir((root + "/run").c_str(), 0700);
  setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  return root;
}

void RemoveTree(const std::string& root) {
  if (root.rfind(kFolderPrefix, 0) != 0) return;
  std::error_code error;
  std::filesystem::remove_all(root, error);
  if (error) std::cerr << "halvren-bench: could not remove " << root << ": " << error.message() << "\n";
}

double PeakResidentMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // VmHWM is given in kB: "VmHWM:   20480 kB" parses to 20480 and gives 20.0 MiB. With no such
    // line the result is 0.
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  }
  return 0;
}

}  // namespace halvren::bench
