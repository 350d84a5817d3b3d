// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Painting widgets from theme colours. Only the roles named here change: a themed
// window's background does not reach its buttons, menus, scroll bars or grids.
#include <QColor>
#include <cstdint>
#include <vector>

#include "ui/theme_table.h"

class QWidget;

namespace halvren {

QColor themeColor(std::uint32_t rgb);

// Background of a window's client area. The window's direct children keep the
// window colour they had from the application, so the theme colour shows only where
// nothing else is drawn.
void PaintWindowBack(QWidget* window, std::uint32_t back);

// Background and text of a label (Window/WindowText) or of a text field (Base/Text).
void PaintElement(QWidget* element, std::uint32_t back, std::uint32_t text);

// Colours a list of entries: the entry at `selected` (0-based; -1 for none) with the
// selected colours, every other entry with the field colours. Null entries are skipped.
void HighlightEntries(const std::vector<QWidget*>& entries, int selected, const ThemePalette& palette);

}  // namespace halvren
