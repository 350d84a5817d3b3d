// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// RecentFiles: the HEX files last opened or saved, newest first, at most eight, kept in
// the per-user settings ("Recent File 1" to "Recent File 8") so that they survive a
// restart.
#include <string>
#include <vector>

#include "platform/settings_store.h"

namespace halvren {

class RecentFiles {
 public:
  static constexpr std::size_t kMaxFiles = 8;

  // Reads the list from the settings.
  explicit RecentFiles(SettingsStore& settings);

  const std::vector<std::string>& files() const { return files_; }
  // The file was opened or saved: it goes to the top, once.
  void add(const std::string& path);
  // Drops the files that are no longer there; returns their paths.
  std::vector<std::string> dropMissing();

 private:
  void store();

  SettingsStore& settings_;
  std::vector<std::string> files_;
};

}  // namespace halvren
