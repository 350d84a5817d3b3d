// SPDX-License-Identifier: GPL-3.0-or-later
#include "buffer/qt/memory_grid.h"

#include <QFocusEvent>
#include <QFontInfo>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/twips.h"

namespace halvren {

// The grid starts at zero size; rowCount() never reports fewer than kRows, so an unplaced grid
// still counts as eight rows for the scroll bars and hit testing.
MemoryGrid::MemoryGrid(int addressChars, int cellChars, QWidget* parent)
    : QWidget(parent), addressChars_(addressChars), cellChars_(cellChars) {
  // The click-to-cell mapping does not depend on this font, because glyphs are drawn on the fixed
  // twip raster.
  setFont(gridFont());
  setMouseTracking(true);
  // The grid can take the focus only by a click; focusInEvent turns that into focusReceived for
  // the view.
  setFocusPolicy(Qt::ClickFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Until the window places it, the grid shows its eight rows.
  resize(0, 0);
}

// QFontInfo reports the face actually matched, so a missing "Lucida Console" shows up as a
// proportional substitute and the system's fixed font is used instead, again at 9.75 pt.
QFont MemoryGrid::gridFont() {
  QFont font(QStringLiteral("Lucida Console"));
  font.setPointSizeF(9.75);
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  if (!QFontInfo(font).fixedPitch()) {
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(9.75);
  }
  return font;
}

void MemoryGrid::setRows(const QStringList& rows) {
  // An unchanged list causes no repaint, so redrawing the view on every scroll costs nothing when
  // the text is the same.
  if (rows == rows_) return;
  rows_ = rows;
  update();
}

int MemoryGrid::toPixels(int twips) const { return twipsToPixels(twips, this); }

int MemoryGrid::toTwips(int pixels) const { return pixelsToTwips(pixels, this); }

int MemoryGrid::rowCount() const {
  // The max with 1 keeps the division defined if the row height rounds to 0 pixels. At 96 DPI, a
  // height of 109 pixels gives (109 - 2 * 2) / 13 = 8 rows, and 122 pixels gives 9.
  const int fit = (height() - 2 * marginPixels()) / std::max(toPixels(kRowHeightTwips), 1);
  return std::max(fit, kRows);
}

void MemoryGrid::setColumns(int columns) {
  if (columns == columns_) return;
  columns_ = columns;
  // Column changes share the resized signal with size changes, so one listener refits the scroll
  // bar for both.
  emit resized();
}

void MemoryGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  emit resized();
}

GridHit MemoryGrid::hitTest(int xTwips, int yTwips) const {
  // Positions inside the address column give a negative offset and so column -1. For FLASH (8
  // address chars, 5 per cell), x = 1000 twips gives offset 40, which is column 0, and y = 400
  // gives row 2.
  const int offset = xTwips - addressColumnTwips();
  // floor division, so a position left of the first cell gives a negative column
  const int column = offset >= 0 ? offset / cellWidthTwips() : -1;
  const int row = yTwips >= 0 ? yTwips / kRowHeightTwips : -1;
  // Rows below rowCount() may be blank but still count as hits; only columns beyond columns_ and
  // rows beyond the visible count are refused.
  if (row < 0 || row >= rowCount() || column < 0 || column >= columns_) return {};
  return {row, column};
}

void MemoryGrid::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setPen(QColor(0x80, 0x80, 0x80));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.setPen(Qt::black);
  painter.setFont(font());
  const QFontMetrics metrics(font());
  const int charWidth = toPixels(kCharWidthTwips);
  const int rowHeight = toPixels(kRowHeightTwips);
  // Centre each glyph in its raster cell.
  const int baselineOffset = (rowHeight + metrics.ascent() - metrics.descent()) / 2;
  const int margin = marginPixels();
  // After the translation, (0, 0) is the raster corner that hitTest and rightReleased also measure
  // from.
  painter.translate(margin, margin);
  const int shown = rowCount();
  for (int r = 0; r < rows_.size() && r < shown; ++r) {
    const QString& line = rows_[r];
    const int baseline = r * rowHeight + baselineOffset + 1;
    for (int i = 0; i < line.size(); ++i) {
      const QChar c = line[i];
      // The background is already white, so spaces need no drawing; every other character is
      // centred in its own raster cell by its advance width.
      if (c == QLatin1Char(' ')) continue;
      const int glyphWidth = metrics.horizontalAdvance(c);
      painter.drawText(i * charWidth + (charWidth - glyphWidth) / 2, baseline, QString(c));
    }
  }
}

void MemoryGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // The margin is subtracted so that the reported twips have the same origin as hitTest.
    const QPoint p = event->position().toPoint() - QPoint(marginPixels(), marginPixels());
    emit rightReleased(toTwips(p.x()), toTwips(p.y()));
  }
  QWidget::mouseReleaseEvent(event);
}

void MemoryGrid::mouseMoveEvent(QMouseEvent* event) {
  emit hovered();
  QWidget::mouseMoveEvent(event);
}

void MemoryGrid::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  emit focusReceived();
}

}  // namespace halvren
