// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The current colour theme of the running program: its name and its palette.
#include <string>

#include "platform/settings_store.h"
#include "ui/theme_table.h"

namespace halvren {

inline constexpr char kColorThemeSetting[] = "Color Theme";

struct ThemeState {
  std::string currentTheme;
  // Starts with the designed colours, so a window painted before the first
  // LoadTheme (or after an empty stored name) stays readable.
  ThemePalette palette = DefaultThemePalette();
};

// Reads "Color Theme" (a missing value is stored as "Original Lite") into
// currentTheme. A known name fills every slot from its theme; an empty name changes
// no slot; any other name fills the slots of "Original Lite" and keeps the name.
void LoadTheme(ThemeState& theme, SettingsStore& store);

}  // namespace halvren
