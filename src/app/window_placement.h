// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// WindowPlacement: the main window's size and position kept per user ("Window
// Placement": left, top, width, height and 1 when maximised) and restored at start-up,
// moved onto a screen that is there when the screens have changed since.
#include <QObject>
#include <QRect>

#include "platform/settings_store.h"

class QWidget;

namespace halvren {

// Where a window of this frame goes given the screens' available areas: where it was,
// when most of its title bar lies on one of them; otherwise centred on the first, made
// no larger than it.
QRect PlaceOnScreens(const QRect& saved, const QList<QRect>& screens);

class WindowPlacement : public QObject {
  Q_OBJECT

 public:
  // Restores the window's last size and position, if any was kept; the window's size
  // at its first showing otherwise. Kept again whenever the window closes.
  WindowPlacement(QWidget* window, SettingsStore& settings);

  // Writes the window's present size and position.
  void save();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void restore();

  QWidget* window_;
  SettingsStore& settings_;
};

}  // namespace halvren
