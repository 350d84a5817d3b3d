// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// WindowLayout: where the main window's controls stand. At the window's first size every
// control has its place in twips of the client area. A larger client area goes to the
// grids: two thirds of the extra height to the FLASH grid, a third to the EEPROM grid,
// and the controls below each grid move down with it; a window wide enough for sixteen
// FLASH words a row gets them, the grid's caption as wide as the grid. Every other
// control keeps its place and size.
#include <QObject>
#include <QSize>

class QWidget;

namespace halvren {

class BufferView;

class WindowLayout : public QObject {
  Q_OBJECT

 public:
  // Places the named children of `client` now and whenever the client is resized.
  WindowLayout(QWidget* client, BufferView& view);

  // The client area at the window's first size, in pixels: the least it may have.
  QSize baseSize() const;
  // The Test Vpp switch stands in the user ID row on models with a third configuration
  // word (whose value takes its place in the column); in the column otherwise.
  void setVppBesideUserIds(bool beside);
  // Places every control for the client's present size.
  void apply();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int px(int twips) const;

  QWidget* client_;
  BufferView& view_;
  bool vppBesideUserIds_ = false;
};

}  // namespace halvren
