// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/file_change_watch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

namespace halvren {
namespace {

constexpr int kPollMs = 100;

}  // namespace

FileChangeWatch::FileChangeWatch(std::function<bool()> busy, std::function<void(const QString&)> changed,
                                 QObject* parent)
    : QObject(parent), busy_(std::move(busy)), changed_(std::move(changed)), watcher_(new QFileSystemWatcher(this)) {
  clock_.start();
  poll_.setInterval(kPollMs);
  connect(&poll_, &QTimer::timeout, this, &FileChangeWatch::check);
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, &FileChangeWatch::check);
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &FileChangeWatch::check);
}

void FileChangeWatch::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  rewatch();
}

void FileChangeWatch::setFile(const QString& path) {
  // Taking up a change loads the file again: it stays the watched one, even when it
  // turns out faulty. Opened again by hand, the file as it is now counts as taken up.
  if (takingUp_) return;
  file_ = path;
  rewatch();
}

QString FileChangeWatch::watchedFile() const { return active() ? file_ : QString(); }

void FileChangeWatch::rewatch() {
  poll_.stop();
  if (const QStringList paths = watcher_->files() + watcher_->directories(); !paths.isEmpty())
    watcher_->removePaths(paths);
  if (!active()) return;
  rules_.takenUp(StampOf(file_.toStdString()));
  watcher_->addPath(QFileInfo(file_).absolutePath());
  if (QFileInfo::exists(file_)) watcher_->addPath(file_);
}

void FileChangeWatch::check() {
  if (!active() || takingUp_) return;
  // A watch on a file ends when the file is replaced; the new one is watched afresh.
  if (QFileInfo::exists(file_) && !watcher_->files().contains(file_)) watcher_->addPath(file_);
  const FileStamp now = StampOf(file_.toStdString());
  switch (rules_.observe(now, clock_.elapsed(), busy_())) {
    case FileChangeStep::Unchanged:
      poll_.stop();
      break;
    case FileChangeStep::Settling:
      if (!poll_.isActive()) poll_.start();
      break;
    case FileChangeStep::Due:
      poll_.stop();
      rules_.takenUp(now);
      takingUp_ = true;
      changed_(file_);
      takingUp_ = false;
      // The file may have moved again while it was taken up.
      check();
      break;
  }
}

}  // namespace halvren
