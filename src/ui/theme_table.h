// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 46 named colour themes and the palette of 15 colour slots they fill.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace halvren {

// 24-bit colours written 0xRRGGBB.
struct ThemePalette {
  std::uint32_t windowBack = 0;
  std::uint32_t panelBack = 0;
  std::uint32_t panelText = 0;
  std::uint32_t selectedBack = 0;
  std::uint32_t selectedText = 0;
  std::uint32_t modelHeadBack = 0;
  std::uint32_t modelHeadText = 0;
  std::uint32_t fieldBack = 0;
  std::uint32_t fieldText = 0;
  std::uint32_t memoryHeadBack = 0;
  std::uint32_t memoryHeadText = 0;
  std::uint32_t modelBack = 0;
  std::uint32_t modelText = 0;
  std::uint32_t infoBack = 0;
  std::uint32_t infoText = 0;

  bool operator==(const ThemePalette&) const = default;
};

struct ThemeEntry {
  std::string_view name;
  ThemePalette palette;
};

inline constexpr std::size_t kThemeCount = 46;
inline constexpr char kDefaultThemeName[] = "Original Lite";

// Every theme, in no particular order.
const std::array<ThemeEntry, kThemeCount>& ThemeTable();

// The theme of exactly this name (case-sensitive), or null.
const ThemeEntry* FindTheme(std::string_view name);

// The colours of "Original Lite", which are also the windows' designed colours.
const ThemePalette& DefaultThemePalette();

// The names in the order the "Change Color Theme" dialog lists them: row by row,
// left column first.
const std::array<std::string_view, kThemeCount>& ThemeDialogOrder();

}  // namespace halvren
