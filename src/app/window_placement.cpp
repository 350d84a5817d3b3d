// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <sstream>

namespace halvren {
namespace {

constexpr char kPlacementSetting[] = "Window Placement";
// Of the window's top edge, this much must lie on a screen for the window to be reached.
constexpr int kReachable = 48;

}  // namespace

QRect PlaceOnScreens(const QRect& saved, const QList<QRect>& screens) {
  const QRect grip(saved.left(), saved.top(), saved.width(), kReachable);
  for (const QRect& screen : screens) {
    const QRect common = screen.intersected(grip);
    if (common.width() >= std::min(kReachable * 2, saved.width()) && common.height() >= kReachable / 2) return saved;
  }
  if (screens.isEmpty()) return saved;
  const QRect& first = screens.front();
  QRect placed(QPoint(0, 0), saved.size().boundedTo(first.size()));
  placed.moveCenter(first.center());
  return placed;
}

WindowPlacement::WindowPlacement(QWidget* window, SettingsStore& settings)
    : QObject(window), window_(window), settings_(settings) {
  restore();
  window_->installEventFilter(this);
}

void WindowPlacement::restore() {
  std::istringstream in(settings_.ReadOptionalTextSetting(kPlacementSetting));
  int left = 0, top = 0, width = 0, height = 0, maximized = 0;
  if (!(in >> left >> top >> width >> height >> maximized) || width <= 0 || height <= 0) return;
  QList<QRect> screens;
  if (QScreen* primary = QGuiApplication::primaryScreen()) screens << primary->availableGeometry();
  for (QScreen* screen : QGuiApplication::screens())
    if (screen != QGuiApplication::primaryScreen()) screens << screen->availableGeometry();
  const QRect placed = PlaceOnScreens(QRect(left, top, width, height), screens);
  // Never below the least the window's controls need.
  window_->resize(placed.size().expandedTo(window_->minimumSize()));
  window_->move(placed.topLeft());
  if (maximized != 0) window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
}

void WindowPlacement::save() {
  // A maximised window keeps the size it goes back to; a normal one its frame's place,
  // which move() takes.
  const QRect normal = window_->isMaximized() ? window_->normalGeometry() : QRect(window_->pos(), window_->size());
  if (!normal.isValid()) return;
  std::ostringstream out;
  out << normal.x() << ' ' << normal.y() << ' ' << normal.width() << ' ' << normal.height() << ' '
      << (window_->isMaximized() ? 1 : 0);
  settings_.WriteTextSetting(kPlacementSetting, out.str());
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Close) save();
  return QObject::eventFilter(watched, event);
}

}  // namespace halvren
