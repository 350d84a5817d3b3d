// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/production_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "buffer/file_contents.h"
#include "buffer/hex_text.h"

namespace halvren::production {
namespace {

// The system's text for the error code ends the message, as in "The log file run.csv cannot be
// written: " followed by that text.
LogWrite logFailure(const std::string& path, const std::string& what, int error) {
  return LogWrite{false, "The log file " + path + " " + what + ": " + std::strerror(error) + "."};
}

// The log opened for appending, created when missing; -1 after a failure written to result.
int openLog(const std::string& path, LogWrite& result) {
  bool created = true;
  // O_EXCL makes this open fail with EEXIST when the file is already there, so `created` is true
  // only when this call made the file, and only then is its folder flushed; the 0666 mode is
  // reduced by the umask.
  int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST) {
    created = false;
    // The existing file is opened without O_CREAT; O_NONBLOCK keeps the open from waiting on a
    // special file, which the regular-file check below then refuses.
    fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_NONBLOCK | O_CLOEXEC);
  }
  if (fd < 0) {
    result = logFailure(path, "cannot be opened for writing", errno);
    return -1;
  }
  struct stat info {};
  // fstat looks at the descriptor actually opened, not the path again, so what is checked is what
  // will be written.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    result = LogWrite{false, "The log file " + path + " is not a regular file."};
    ::close(fd);
    return -1;
  }
  if (created) {
    // The folder is flushed so that the new file's name survives a power loss.
    if (const int error = SyncFolderOf(path)) {
      // A nonzero result of SyncFolderOf is passed on as the error code for the message, and the
      // descriptor is closed before the failure is returned.
      result = logFailure(path, "was created, but its folder could not be flushed to the disk", error);
      ::close(fd);
      return -1;
    }
  }
  result = LogWrite{true, {}};
  return fd;
}

// An empty field stays bare. Leading or trailing blanks are quoted so that a reader that trims
// fields keeps them.
bool needsQuotes(std::string_view text) {
  if (text.empty()) return false;
  if (text.front() == ' ' || text.back() == ' ') return true;
  return text.find_first_of(",\"\r\n") != std::string_view::npos;
}

}  // namespace

// gmtime_r gives UTC whatever the local zone is; the 32-byte buffer holds the 20 characters of the
// form with room to spare.
std::string IsoUtcTime(std::time_t time) {
  std::tm utc{};
  ::gmtime_r(&time, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// Only a field that needs quoting is quoted, and each quote inside it is doubled: a"b becomes
// "a""b".
std::string CsvField(std::string_view text) {
  if (!needsQuotes(text)) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string LogHeaderLine() {
  return "time_utc,model,part,revision,serial,checksum,result,seconds,hex_file,hex_sha256\n";
}

// The seconds are printed with two decimals, so 3.456 gives 3.46. Revision, serial and checksum
// are digits that never need quoting, and each is empty when absent. The time and nine comma-led
// fields give the ten columns of the header.
std::string LogLine(const LogRecord& r) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2f", r.seconds);
  std::string line = IsoUtcTime(r.time);
  for (const std::string& field :
       {CsvField(r.model), CsvField(r.part), r.revision ? std::to_string(*r.revision) : std::string(),
        r.serial ? std::to_string(*r.serial) : std::string(), r.checksum ? hex4h(*r.checksum) : std::string(),
        CsvField(r.result), std::string(seconds), CsvField(r.hexFile), CsvField(r.hexSha256)}) {
    line += ',';
    line += field;
  }
  line += '\n';
  return line;
}

// The log is opened, created when it is missing, and closed again, which proves before the first
// chip that it can be written.
LogWrite PrepareLogFile(const std::string& path) {
  LogWrite result;
  const int fd = openLog(path, result);
  if (fd >= 0) ::close(fd);
  return result;
}

LogWrite AppendLogRecord(const std::string& path, const LogRecord& record) {
  LogWrite result;
  const int fd = openLog(path, result);
  if (fd < 0) return result;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    result = logFailure(path, "cannot be examined", errno);
    ::close(fd);
    return result;
  }
  // The size before the write serves twice: an empty file gets the header line, and a failed write
  // is cut back to this length.
  const off_t before = info.st_size;
  std::string text = before == 0 ? LogHeaderLine() : std::string();
  // A line that something else left unfinished must not swallow this one.
  char last = '\n';
  // pread reads the last byte without moving the file offset, and O_APPEND still sends the write
  // to the end; a last byte other than a line feed gets one first.
  if (before > 0 && ::pread(fd, &last, 1, before - 1) == 1 && last != '\n') text += '\n';
  text += LogLine(record);

  // The whole text, header included, goes out in one write on the O_APPEND descriptor.
  const ssize_t written = ::write(fd, text.data(), text.size());
  if (written != static_cast<ssize_t>(text.size())) {
    // A short write sets no errno, so it is reported as ENOSPC.
    const int error = written < 0 ? errno : ENOSPC;
    // Whatever part of the line reached the file is taken off again.
    if (written > 0 && ::ftruncate(fd, before) != 0) {
      result = logFailure(path, "was left with part of a line after a failed write", error);
    } else {
      result = logFailure(path, "cannot be written", error);
    }
    ::close(fd);
    return result;
  }
  // Success is reported only after fsync, so a returned ok means the line has reached the disk.
  if (::fsync(fd) != 0) {
    result = logFailure(path, "cannot be flushed to the disk", errno);
    ::close(fd);
    return result;
  }
  // A failure to close is reported as well, since it can still lose written data.
  if (::close(fd) != 0) return logFailure(path, "cannot be closed", errno);
  return LogWrite{true, {}};
}

}  // namespace halvren::production
