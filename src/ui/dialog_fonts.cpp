// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog_fonts.h"

#include <QStringList>

namespace halvren {
namespace {

// Qt tries the listed families in order and takes the first one installed; the sans-serif hint
// picks a like face when none of them is present.
QFont sansFont(double points) {
  QFont font;
  font.setFamilies({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points);
  return font;
}

}  // namespace

QFont dialogTextFont() { return sansFont(9.0); }
QFont dialogButtonFont() { return sansFont(8.25); }
QFont windowFont() { return sansFont(8.25); }

}  // namespace halvren
