// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When a watched HEX file counts as changed and when its change is acted on. Editors and
// compilers replace a file in several steps (truncate and write, write a copy and rename
// it over, delete and create), and other files in the same folder change as well; the
// file is taken up only once it differs from the version last taken up and has then
// stood still for a while, and never while the program is busy.
#include <cstdint>
#include <optional>
#include <string>

namespace halvren {

// What the file system says about a file at one moment. A replaced file differs in its
// inode even when size and modification time happen to match.
struct FileStamp {
  bool exists = false;
  std::uint64_t device = 0, inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0, changedNs = 0;

  bool operator==(const FileStamp&) const = default;
};

// The file at `path` as it stands now; a missing or unreadable file gives exists = false.
FileStamp StampOf(const std::string& path);

enum class FileChangeStep {
  Unchanged,  // as last taken up, or absent: nothing to wait for
  Settling,   // changed, but still moving or the program is busy: look again later
  Due,        // changed and still: take it up now
};

class FileChangeRules {
 public:
  explicit FileChangeRules(std::int64_t settleMs) : settleMs_(settleMs) {}

  // The version now taken up (loaded, saved, or found when watching began).
  void takenUp(const FileStamp& stamp);
  // Judges the file as it stands at `nowMs` (a monotonic clock).
  FileChangeStep observe(const FileStamp& now, std::int64_t nowMs, bool busy);

 private:
  std::int64_t settleMs_;
  FileStamp takenUp_;
  std::optional<FileStamp> moving_;  // the changed version being timed
  std::int64_t movingSinceMs_ = 0;
};

}  // namespace halvren
