// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// FileDrop: a file dragged onto the main window from a file manager. One local file is
// taken (and handed on to be opened as File > Open HEX File opens it) while `allowed`
// says so; anything else, and a drop while it does not, is refused.
#include <QObject>
#include <QString>
#include <functional>

class QMimeData;
class QWidget;

namespace halvren {

// The one local file the data names; empty for none, several, or anything but files.
QString DroppedFile(const QMimeData* data);

class FileDrop : public QObject {
  Q_OBJECT

 public:
  FileDrop(QWidget* window, std::function<bool()> allowed, std::function<void(const QString&)> open);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  std::function<bool()> allowed_;
  std::function<void(const QString&)> open_;
};

}  // namespace halvren
