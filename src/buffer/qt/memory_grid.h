// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One memory grid of the main window (flashGrid or eepromGrid): eight rows of
// fixed-pitch text, an address column and eight cells a row. Characters sit on a fixed
// 8 x 13 pixel raster (scaled with the screen's DPI), so a click position maps to a
// cell exactly whatever font the system supplies.
#include <QFont>
#include <QStringList>
#include <QWidget>

namespace halvren {

// Cell under a click, worked out in twips relative to the grid.
struct GridHit {
  int row = -1;     // 0..7
  int column = -1;  // 0..7
  bool valid() const { return row >= 0; }
};

class MemoryGrid : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRows = 8;
  static constexpr int kCharWidthTwips = 120;   // 8 pixels at 96 DPI
  static constexpr int kRowHeightTwips = 195;   // 13 pixels at 96 DPI
  // Room between the frame and the text on every side: the frame line and a gap.
  static constexpr int kMarginTwips = 30;       // 2 pixels at 96 DPI

  // addressChars / cellChars: 8 / 5 for FLASH, 6 / 3 for EEPROM.
  MemoryGrid(int addressChars, int cellChars, QWidget* parent = nullptr);

  // The rows shown, top to bottom; an empty list shows nothing.
  void setRows(const QStringList& rows);
  const QStringList& rows() const { return rows_; }

  int addressColumnTwips() const { return addressChars_ * kCharWidthTwips; }
  int cellWidthTwips() const { return cellChars_ * kCharWidthTwips; }

  // Where the text raster starts, in pixels from the grid's top left corner.
  int marginPixels() const { return toPixels(kMarginTwips); }

  // The cell at (x, y) twips from the raster's top left corner; invalid outside the 8 x 8
  // cells (the address column included).
  GridHit hitTest(int xTwips, int yTwips) const;

  // Pixels <-> twips on this widget's screen.
  int toPixels(int twips) const;
  int toTwips(int pixels) const;

  // "Lucida Console" 9.75 pt, or the system's fixed-pitch face where it is missing.
  static QFont gridFont();

 signals:
  // Right mouse button released over the grid, position in twips from the raster's corner.
  void rightReleased(int xTwips, int yTwips);
  // The pointer moved over the grid.
  void hovered();
  // The grid received the focus (it never keeps it).
  void focusReceived();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  int addressChars_;
  int cellChars_;
  QStringList rows_;
};

}  // namespace halvren
