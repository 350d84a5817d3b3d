// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One memory grid of the main window (flashGrid or eepromGrid): rows of fixed-pitch
// text, an address column and eight cells a row; eight rows at the window's first size,
// as many as its height holds when the window is made larger, and sixteen cells a row
// where the window sets them. Characters sit on a fixed
// 8 x 13 pixel raster (scaled with the screen's DPI), so a click position maps to a
// cell exactly whatever font the system supplies.
#include <QFont>
#include <QStringList>
#include <QWidget>

namespace halvren {

// Cell under a click, worked out in twips relative to the grid.
struct GridHit {
  int row = -1;     // 0..rowCount() - 1
  int column = -1;  // 0..columns() - 1
  bool valid() const { return row >= 0; }
};

class MemoryGrid : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRows = 8;  // the fewest rows shown
  static constexpr int kCharWidthTwips = 120;   // 8 pixels at 96 DPI
  static constexpr int kRowHeightTwips = 195;   // 13 pixels at 96 DPI
  // Room between the frame and the text on every side: the frame line and a gap.
  static constexpr int kMarginTwips = 30;       // 2 pixels at 96 DPI

  // addressChars / cellChars: 8 / 5 for FLASH, 6 / 3 for EEPROM.
  MemoryGrid(int addressChars, int cellChars, QWidget* parent = nullptr);

  // The rows shown, top to bottom; an empty list shows nothing.
  void setRows(const QStringList& rows);
  const QStringList& rows() const { return rows_; }

  // The rows the grid's height holds, never fewer than kRows.
  int rowCount() const;
  // Cells a row: 8, or 16 on a wide window.
  int columns() const { return columns_; }
  void setColumns(int columns);

  int addressColumnTwips() const { return addressChars_ * kCharWidthTwips; }
  int cellWidthTwips() const { return cellChars_ * kCharWidthTwips; }

  // Where the text raster starts, in pixels from the grid's top left corner.
  int marginPixels() const { return toPixels(kMarginTwips); }

  // The cell at (x, y) twips from the raster's top left corner; invalid outside the
  // cells shown (the address column included).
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
  // The grid's size changed: it may hold another number of rows.
  void resized();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int addressChars_;
  int cellChars_;
  int columns_ = 8;
  QStringList rows_;
};

}  // namespace halvren
