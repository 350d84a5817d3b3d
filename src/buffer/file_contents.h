// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a whole file into memory and replacing a file's contents safely: the two file
// jobs of the HEX reader and writer. Failures come back as values with the system's reason.
#include <cstdint>
#include <string>

namespace halvren {

struct FileReadResult {
  enum class Status { kOk, kFailed, kTooLarge };
  Status status = Status::kFailed;
  std::string contents;  // the whole file when kOk
  std::string reason;    // the system's reason when kFailed
  std::int64_t size = 0; // the file's size when kTooLarge
};

// Reads the regular file at path whole when it holds at most maxBytes. Anything that is
// not a regular file (a folder, a device, a FIFO) is refused without blocking on it.
FileReadResult ReadWholeFile(const std::string& path, std::int64_t maxBytes);

struct FileWriteResult {
  bool ok = false;
  std::string reason;  // the system's reason when !ok
  // Whether the folder was flushed after the rename, so that the new file survives a
  // power loss; false after a failed flush (the file is complete either way).
  bool folderSynced = false;
};

// Makes the file at path hold exactly contents. The text goes to a new file beside it,
// which is flushed to the disk and then renamed over path, so a failure at any point
// leaves an existing file as it was and no temporary file behind. A symbolic link at path
// is followed: the file it points to is replaced and the link stays. A replaced file keeps
// its permission bits.
FileWriteResult ReplaceFileContents(const std::string& path, const std::string& contents);

// Flushes the folder that holds `path` to the disk, so that a name just created or renamed
// there survives a power loss: 0, or the errno of the failure.
int SyncFolderOf(const std::string& path);

}  // namespace halvren
