// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/recent_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace halvren {
namespace {

// Slot index 0 maps to "Recent File 1", so the kMaxFiles slots are numbered from 1.
std::string settingName(std::size_t i) { return "Recent File " + std::to_string(i + 1); }

}  // namespace

// Empty slots and repeated paths are skipped and the order is kept: slots "a", "", "a", "b" give
// the list a, b.
RecentFiles::RecentFiles(SettingsStore& settings) : settings_(settings) {
  for (std::size_t i = 0; i < kMaxFiles; ++i) {
    const std::string path = settings_.ReadOptionalTextSetting(settingName(i));
    if (!path.empty() && std::find(files_.begin(), files_.end(), path) == files_.end()) files_.push_back(path);
  }
}

// An existing copy is removed first, so a path already listed only moves to the top; with eight
// files, a new path pushes the eighth one out.
void RecentFiles::add(const std::string& path) {
  if (path.empty()) return;
  files_.erase(std::remove(files_.begin(), files_.end(), path), files_.end());
  files_.insert(files_.begin(), path);
  if (files_.size() > kMaxFiles) files_.resize(kMaxFiles);
  store();
}

std::vector<std::string> RecentFiles::dropMissing() {
  std::vector<std::string> missing;
  std::error_code error;
  // The error_code overload means a path that cannot be checked counts as missing instead of
  // throwing; a folder is missing too, since it is not a regular file.
  for (const std::string& path : files_)
    if (!std::filesystem::is_regular_file(path, error)) missing.push_back(path);
  if (missing.empty()) return missing;
  std::erase_if(files_, [&](const std::string& path) {
    return std::find(missing.begin(), missing.end(), path) != missing.end();
  });
  store();
  return missing;
}

void RecentFiles::store() {
  // Emptied places are written empty, so a shorter list does not bring old names back.
  for (std::size_t i = 0; i < kMaxFiles; ++i) settings_.WriteTextSetting(settingName(i), i < files_.size() ? files_[i] : "");
}

}  // namespace halvren
