// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace halvren {

namespace {

double dotsPerInch(const QWidget* widget) {
  double dpi = 96.0;
  if (widget != nullptr) {
    dpi = widget->logicalDpiY();
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    dpi = screen->logicalDotsPerInchY();
  }
  // A zero or negative report falls back to 96, so neither conversion below divides by zero.
  return dpi > 0.0 ? dpi : 96.0;
}

}  // namespace

int twipsToPixels(int twips, const QWidget* widget) {
  // At 96 DPI, 225 twips gives 225 × 96 / 1440 = 15 pixels; at 120 DPI, 100 twips gives 8.33,
  // rounded to 8.
  return static_cast<int>(std::lround(twips * dotsPerInch(widget) / 1440.0));
}

int pixelsToTwips(int pixels, const QWidget* widget) {
  // At 120 DPI one pixel is 12 twips, so pixel 5 starts at twip 60.
  return static_cast<int>(std::floor(pixels * 1440.0 / dotsPerInch(widget)));
}

}  // namespace halvren
