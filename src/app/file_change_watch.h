// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tools > "Program on File Change": watches the loaded HEX file, and the folder it lies
// in (a file replaced by a rename or by delete and create is a new file, which a watch
// on the old one never reports), and hands each settled change to the window.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

#include "app/file_change_rules.h"

class QFileSystemWatcher;

namespace halvren {

class FileChangeWatch : public QObject {
 public:
  // How long a changed file has to stand still before it is taken up.
  static constexpr int kSettleMs = 300;

  // `busy` tells when the program cannot take a change up now (an operation runs, a
  // dialog is open); `changed` takes up the changed file at the path given.
  FileChangeWatch(std::function<bool()> busy, std::function<void(const QString&)> changed,
                  QObject* parent = nullptr);

  // The item switched on or off.
  void setEnabled(bool on);
  // The file the window has loaded or saved (its version now counts as taken up);
  // empty when it names none.
  void setFile(const QString& path);
  // The file being watched now; empty while nothing is.
  QString watchedFile() const;

 private:
  bool active() const { return enabled_ && !file_.isEmpty(); }
  // Starts or stops watching to match the item and the file; what the file is now
  // counts as taken up.
  void rewatch();
  void check();

  std::function<bool()> busy_;
  std::function<void(const QString&)> changed_;
  QFileSystemWatcher* watcher_;
  QTimer poll_;
  QElapsedTimer clock_;
  FileChangeRules rules_{kSettleMs};
  QString file_;
  bool enabled_ = false;
  bool takingUp_ = false;
};

}  // namespace halvren
