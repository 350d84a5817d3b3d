// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// RunProgressDisplay: the main window's view of a run's progress. A bar in the status
// area shows the whole run's percentage and time left, hidden while nothing runs; the
// window title starts with the percentage and the operation ("42 % Program All -
// Tarvane Halvren"); a run of more than 10 seconds that ends while the window is not
// the active one asks the desktop for attention.
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include "platform/ui_host.h"

class QMainWindow;
class QProgressBar;

namespace halvren {

class RunProgressDisplay : public QObject {
  Q_OBJECT

 public:
  // Adds the bar to the window's status bar.
  explicit RunProgressDisplay(QMainWindow* window);

  // The title between runs: the loaded file's name, when there is one, and the program's.
  void setFileName(const QString& name);
  void show(const RunProgressReport& report);

  QProgressBar* bar() const { return bar_; }

 private:
  void apply(const RunProgressReport& report);
  QString idleTitle() const;

  QMainWindow* window_;
  QProgressBar* bar_;
  QString fileName_;
  QElapsedTimer lastShown_;
};

}  // namespace halvren
