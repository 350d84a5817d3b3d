// SPDX-License-Identifier: GPL-3.0-or-later
#include "buffer/file_contents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

namespace halvren {
namespace {

std::string systemReason(int error) { return std::strerror(error); }

FileReadResult readFailure(int error) {
  FileReadResult result;
  result.status = FileReadResult::Status::kFailed;
  result.reason = systemReason(error);
  return result;
}

FileWriteResult writeFailure(int error) { return FileWriteResult{false, systemReason(error)}; }

// Closes the descriptor when the scope ends, unless released.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports the close's own error (0 when it succeeded).
  int closeNow() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// Writes all of data; returns 0 or the error that stopped it.
int writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

// The file a path stands for: the target of a symbolic link, the path itself otherwise
// (also for a link whose target does not exist yet).
std::string resolvedTarget(const std::string& path) {
  struct stat linkInfo {};
  if (::lstat(path.c_str(), &linkInfo) != 0 || !S_ISLNK(linkInfo.st_mode)) return path;
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return path;
  return resolved;
}

// Creates a new, empty, exclusively owned file beside target; returns its descriptor
// (or -1 with errno set) and its name.
int createTemporaryBeside(const std::string& target, std::string& temporaryName) {
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string tag;
    for (int i = 0; i < 8; ++i) tag += kLetters[pick(random)];
    temporaryName = folder + "." + name + "." + tag + ".tmp";
    const int fd = ::open(temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

int SyncFolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  // A file system that cannot flush a folder at all (EINVAL) has nothing more to give.
  const int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  ::close(fd);
  return error;
}

FileReadResult ReadWholeFile(const std::string& path, std::int64_t maxBytes) {
  // Non-blocking open, so that a FIFO without a writer cannot hold the program.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) return readFailure(errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return readFailure(errno);
  if (S_ISDIR(info.st_mode)) return readFailure(EISDIR);
  if (!S_ISREG(info.st_mode)) {
    FileReadResult result;
    result.reason = "Not a regular file";
    return result;
  }
  FileReadResult result;
  if (info.st_size > maxBytes) {
    result.status = FileReadResult::Status::kTooLarge;
    result.size = info.st_size;
    return result;
  }
  // The file may grow while it is read: never take in more than maxBytes + 1 bytes.
  std::string contents;
  contents.reserve(static_cast<std::size_t>(info.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      return readFailure(errno);
    }
    if (got == 0) break;
    contents.append(chunk, static_cast<std::size_t>(got));
    if (static_cast<std::int64_t>(contents.size()) > maxBytes) {
      result.status = FileReadResult::Status::kTooLarge;
      result.size = static_cast<std::int64_t>(contents.size());
      return result;
    }
  }
  result.status = FileReadResult::Status::kOk;
  result.contents = std::move(contents);
  return result;
}

FileWriteResult ReplaceFileContents(const std::string& path, const std::string& contents) {
  const std::string target = resolvedTarget(path);
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return writeFailure(EISDIR);
  if (exists && !S_ISREG(existing.st_mode)) return FileWriteResult{false, "Not a regular file"};

  std::string temporaryName;
  Descriptor file(createTemporaryBeside(target, temporaryName));
  if (file.get() < 0) return writeFailure(errno);

  int error = 0;
  if (exists && ::fchmod(file.get(), existing.st_mode & 07777) != 0) error = errno;
  if (error == 0) error = writeAll(file.get(), contents.data(), contents.size());
  if (error == 0 && ::fsync(file.get()) != 0) error = errno;
  const int closeError = file.closeNow();
  if (error == 0) error = closeError;
  if (error == 0 && ::rename(temporaryName.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporaryName.c_str());
    return writeFailure(error);
  }
  // Makes the completed rename durable; a failure here leaves a complete file either way.
  return FileWriteResult{true, {}, SyncFolderOf(target) == 0};
}

}  // namespace halvren
