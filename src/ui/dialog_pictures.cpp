// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog_pictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace halvren {
namespace {

constexpr QColor kTickGreen{0x2E, 0xA0, 0x3C};
constexpr QColor kDiscBlue{0x1F, 0x5F, 0xC8};
constexpr QColor kDiscRed{0xD0, 0x24, 0x24};

// The disc is inset 3 px on every side of the 48 px picture (3 + 42 + 3), with a 2 px outline
// darker than its fill.
void drawDisc(QPainter& painter, QColor colour) {
  painter.setPen(QPen(colour.darker(125), 2));
  painter.setBrush(colour);
  painter.drawEllipse(QRectF(3, 3, 42, 42));
}

// An open two-stroke path with no disc behind it; the empty brush keeps the path from being filled
// as a closed shape.
void drawTick(QPainter& painter) {
  QPainterPath tick;
  tick.moveTo(8, 26);
  tick.lineTo(19, 37);
  tick.lineTo(41, 11);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(kTickGreen, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(tick);
}

// Both strokes cross at (24, 24), the centre of the disc drawn from (3, 3) with side 42.
void drawCross(QPainter& painter) {
  painter.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(16, 16), QPointF(32, 32));
  painter.drawLine(QPointF(32, 16), QPointF(16, 32));
}

// The glyph is centred in the disc's rectangle; the style hint picks a like face where the DejaVu
// family is missing.
void drawGlyph(QPainter& painter, const QString& glyph, bool serif) {
  QFont font(serif ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans"));
  font.setStyleHint(serif ? QFont::Serif : QFont::SansSerif);
  font.setPixelSize(30);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRectF(3, 3, 42, 42), Qt::AlignCenter, glyph);
}

}  // namespace

QPixmap drawDialogPicture(DialogPicture picture) {
  QPixmap pixmap(kDialogPictureSize, kDialogPictureSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // There is no default case, so a value outside the four enumerators returns the pixmap fully
  // transparent.
  switch (picture) {
    case DialogPicture::Ok:
      drawTick(painter);
      break;
    case DialogPicture::Question:
      drawDisc(painter, kDiscBlue);
      drawGlyph(painter, QStringLiteral("?"), false);
      break;
    case DialogPicture::Error:
      drawDisc(painter, kDiscRed);
      drawCross(painter);
      break;
    case DialogPicture::Information:
      drawDisc(painter, kDiscBlue);
      drawGlyph(painter, QStringLiteral("i"), true);
      break;
  }
  return pixmap;
}

}  // namespace halvren
