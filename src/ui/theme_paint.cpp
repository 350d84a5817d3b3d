// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/theme_paint.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

namespace halvren {
namespace {

// QLineEdit and any scroll area, QTextEdit included, count as text fields, which draw their Base
// and Text roles.
bool isTextField(const QWidget* widget) {
  return qobject_cast<const QLineEdit*>(widget) != nullptr ||
         qobject_cast<const QAbstractScrollArea*>(widget) != nullptr;
}

// Changes two roles on a copy of the widget's palette, so its other roles stay as they were.
void setRoles(QWidget* widget, QPalette::ColorRole backRole, QColor back, QPalette::ColorRole textRole,
              QColor text) {
  QPalette palette = widget->palette();
  palette.setColor(backRole, back);
  palette.setColor(textRole, text);
  widget->setPalette(palette);
}

}  // namespace

// Only the low 24 bits count: 0x12345678 gives 0x345678, always opaque.
QColor themeColor(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb & 0xFFFFFFu)); }

// A null window is ignored; only direct children are pinned, skipping any that are windows of
// their own.
void PaintWindowBack(QWidget* window, std::uint32_t back) {
  if (window == nullptr) return;
  // A palette role set on a widget is inherited by children that have not set it
  // themselves; pinning the children's own window colour keeps the theme on the window.
  for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow()) continue;
    QPalette palette = child->palette();
    palette.setColor(QPalette::Window, QApplication::palette(child).color(QPalette::Window));
    child->setPalette(palette);
  }
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, themeColor(back));
  window->setPalette(palette);
  window->setAutoFillBackground(true);
}

// Non-field widgets need autoFillBackground to draw their Window colour.
void PaintElement(QWidget* element, std::uint32_t back, std::uint32_t text) {
  if (element == nullptr) return;
  if (isTextField(element)) {
    setRoles(element, QPalette::Base, themeColor(back), QPalette::Text, themeColor(text));
  } else {
    setRoles(element, QPalette::Window, themeColor(back), QPalette::WindowText, themeColor(text));
    element->setAutoFillBackground(true);
  }
}

// A selected index out of range, such as -1, paints every entry as a field.
void HighlightEntries(const std::vector<QWidget*>& entries, int selected, const ThemePalette& palette) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (static_cast<int>(i) == selected) {
      PaintElement(entries[i], palette.selectedBack, palette.selectedText);
    } else {
      PaintElement(entries[i], palette.fieldBack, palette.fieldText);
    }
  }
}

}  // namespace halvren
