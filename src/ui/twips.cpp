#include "ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace halvren {

int twipsToPixels(int twips, const QWidget* widget) {
  double dpi = 96.0;
  if (widget != nullptr) {
    dpi = widget->logicalDpiY();
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    dpi = screen->logicalDotsPerInchY();
  }
  if (dpi <= 0.0) dpi = 96.0;
  return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

}  // namespace halvren
