// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/app_identity.h"

namespace halvren {

SingleInstance::SingleInstance(const QString& lockFilePath) : lock_(lockFilePath) {
  // Only a holder that no longer runs makes the lock stale, never its age: the
  // first instance may run for days.
  lock_.setStaleLockTime(0);
}

bool SingleInstance::acquire() {
  QDir().mkpath(QFileInfo(lock_.fileName()).absolutePath());
  if (lock_.tryLock(0)) return true;
  return lock_.error() != QLockFile::LockFailedError;
}

QString SingleInstance::DefaultLockPath() {
  QString folder;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  folder = !runtime.isEmpty() && QFileInfo(runtime).isDir()
               ? runtime
               : QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return folder + QLatin1Char('/') + QString::fromLatin1(kLockFileName);
}

}  // namespace halvren
