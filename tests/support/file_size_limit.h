// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A full disk for a test: lowers the file size limit for the scope, with SIGXFSZ
// ignored, so that a write beyond it falls short or fails with EFBIG instead of ending
// the process.
#include <signal.h>
#include <sys/resource.h>

namespace halvren::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    savedHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, savedHandler_);
  }

 private:
  rlimit saved_{};
  sighandler_t savedHandler_;
};

}  // namespace halvren::test
