// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/file_change_rules.h"

#include <sys/stat.h>

namespace halvren {

FileStamp StampOf(const std::string& path) {
  struct stat info {};
  // A directory or other non-regular file is treated like a failed stat: as absent.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  FileStamp stamp;
  stamp.exists = true;
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.size = info.st_size;
  // For example, 3 seconds and 5 nanoseconds give 3000000005.
  stamp.modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
  stamp.changedNs = static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec;
  return stamp;
}

void FileChangeRules::takenUp(const FileStamp& stamp) {
  takenUp_ = stamp;
  // A change being timed is dropped, so a later change must settle anew.
  moving_.reset();
}

FileChangeStep FileChangeRules::observe(const FileStamp& now, std::int64_t nowMs, bool busy) {
  // A file that is gone may come back; until it does there is nothing to program.
  if (!now.exists || now == takenUp_) {
    moving_.reset();
    return FileChangeStep::Unchanged;
  }
  // Any new version restarts the timing; with settleMs_ 500, a stamp first seen at 1000 stays
  // Settling at 1300 and is Due at 1600 if it has not changed.
  if (!moving_ || *moving_ != now) {
    moving_ = now;
    movingSinceMs_ = nowMs;
    return FileChangeStep::Settling;
  }
  // Being busy holds the step at Settling without restarting the timing, so the first idle look
  // can give Due.
  if (busy || nowMs - movingSinceMs_ < settleMs_) return FileChangeStep::Settling;
  return FileChangeStep::Due;
}

}  // namespace halvren
