// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps a second copy of the program from running for the same user.
#include <QLockFile>
#include <QString>

namespace halvren {

class SingleInstance {
 public:
  explicit SingleInstance(const QString& lockFilePath = DefaultLockPath());

  // True when this is the only running instance; the lock is then held until this
  // object is destroyed or the process ends (a lock left by a process that no longer
  // runs is taken over). False when another running instance holds it. When no lock
  // file can be made at all, true: a broken folder must not stop the program.
  bool acquire();

  // Per user and per machine: $XDG_RUNTIME_DIR when the session has one, otherwise
  // the user's configuration folder ($XDG_CONFIG_HOME); the user's temporary folder on
  // Windows.
  static QString DefaultLockPath();

 private:
  QLockFile lock_;
};

}  // namespace halvren
