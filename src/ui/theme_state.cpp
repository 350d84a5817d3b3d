// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/theme_state.h"

namespace halvren {

void LoadTheme(ThemeState& theme, SettingsStore& store) {
  theme.currentTheme = store.ReadTextSetting(kColorThemeSetting, kDefaultThemeName);
  // FindTheme matches case-sensitively, so a stored name that differs only in case falls through
  // to the branches below.
  if (const ThemeEntry* entry = FindTheme(theme.currentTheme)) {
    theme.palette = entry->palette;
  } else if (!theme.currentTheme.empty()) {
    // Only a nonempty unknown name lands here; an empty name leaves palette as it was, which for a
    // fresh ThemeState is the designed colours.
    theme.palette = DefaultThemePalette();
  }
}

}  // namespace halvren
