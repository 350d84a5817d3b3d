// SPDX-License-Identifier: GPL-3.0-or-later
// The theme table and LoadTheme's three cases.
#include "ui/theme_state.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/fake_settings_store.h"

namespace halvren {
namespace {

// Looks a theme up by its exact name and records a test failure when it is absent; the
// function-local static empty palette is then returned instead, so callers can keep comparing
// without dereferencing a null entry.
const ThemePalette& paletteOf(const char* name) {
  const ThemeEntry* entry = FindTheme(name);
  EXPECT_NE(entry, nullptr) << name;
  static const ThemePalette none{};
  return entry != nullptr ? entry->palette : none;
}

// The set drops duplicates, so a size equal to kThemeCount means that many distinct names.
// Comparing it with the set built from ThemeDialogOrder shows the dialog lists exactly those
// names, and three positions in that order are pinned.
TEST(ThemeTable, HoldsEveryThemeOnceAndTheDialogListsThemAll) {
  std::set<std::string_view> names;
  for (const ThemeEntry& entry : ThemeTable()) {
    names.insert(entry.name);
    EXPECT_EQ(entry.palette.modelHeadText, 0u) << entry.name;
  }
  EXPECT_EQ(names.size(), kThemeCount);
  const std::set<std::string_view> listed(ThemeDialogOrder().begin(), ThemeDialogOrder().end());
  EXPECT_EQ(listed, names);
  EXPECT_EQ(ThemeDialogOrder()[28], "Mono Dark");
  EXPECT_EQ(ThemeDialogOrder()[35], "Original Lite");
  EXPECT_EQ(ThemeDialogOrder()[36], "Owayke");
}

// The braced lists fill ThemePalette's members in declaration order. windowBack, fieldText,
// infoText and memoryHeadBack are checked by name, and the last two lines show that FindTheme
// matches names case-sensitively.
TEST(ThemeTable, SlotsHoldTheirThemesColours) {
  const ThemePalette lite{0xD7E6CA, 0xE9E9DA, 0x000000, 0xC0FFC0, 0x000000, 0xE0E0E0, 0x000000, 0xFFFFFF,
                          0x000000, 0xFFE0C0, 0x000000, 0xFFC0C0, 0x000000, 0xFFFFC0, 0x000000};
  EXPECT_EQ(paletteOf("Original Lite"), lite);
  EXPECT_EQ(DefaultThemePalette(), lite);
  const ThemePalette monoDark{0x3A3A3A, 0x252525, 0xE2E2E2, 0x252525, 0xE2E2E2, 0xEFEFEF, 0x000000, 0x000000,
                              0xFFFFFF, 0x939393, 0xFFFFFF, 0x737373, 0xDDDDDD, 0x1C1C1C, 0xE7E7E7};
  EXPECT_EQ(paletteOf("Mono Dark"), monoDark);
  const ThemePalette& powerpuff = paletteOf("Powerpuff!");
  EXPECT_EQ(powerpuff.windowBack, 0x91C45Du);
  EXPECT_EQ(powerpuff.fieldText, 0x94FF70u);
  EXPECT_EQ(powerpuff.infoText, 0xF1F665u);
  EXPECT_EQ(FindTheme("HaXb0x")->palette.memoryHeadBack, 0x000000u);
  EXPECT_EQ(FindTheme("haxb0x"), nullptr);
}

TEST(LoadTheme, NoStoredThemeStoresAndLoadsOriginalLite) {
  test::FakeSettingsStore store;
  ThemeState theme;
  // Mono Dark is set first so the comparison below proves LoadTheme replaced the palette rather
  // than leaving it alone.
  theme.palette = paletteOf("Mono Dark");
  LoadTheme(theme, store);
  EXPECT_EQ(theme.currentTheme, "Original Lite");
  EXPECT_EQ(store.texts.at("Color Theme"), "Original Lite");
  EXPECT_EQ(theme.palette, paletteOf("Original Lite"));
}

TEST(LoadTheme, KnownNameLoadsItsColours) {
  test::FakeSettingsStore store;
  store.texts["Color Theme"] = "Winamp Old";
  ThemeState theme;
  LoadTheme(theme, store);
  EXPECT_EQ(theme.currentTheme, "Winamp Old");
  EXPECT_EQ(theme.palette, paletteOf("Winamp Old"));
}

// A change of case or a trailing space makes a name unknown; writes staying 0 shows the stored
// name is neither corrected nor rewritten.
TEST(LoadTheme, NameNotInTheTableLoadsOriginalLiteAndKeepsTheName) {
  for (const char* stored : {"amethyst", "AMETHYST", "Amethyst ", "Sepia"}) {
    test::FakeSettingsStore store;
    store.texts["Color Theme"] = stored;
    ThemeState theme;
    theme.palette = paletteOf("Mono Dark");
    LoadTheme(theme, store);
    EXPECT_EQ(theme.currentTheme, stored);
    EXPECT_EQ(theme.palette, paletteOf("Original Lite")) << stored;
    EXPECT_EQ(store.texts.at("Color Theme"), stored);
    EXPECT_EQ(store.writes, 0) << stored;
  }
}

TEST(LoadTheme, EmptyNameChangesNoSlot) {
  test::FakeSettingsStore store;
  store.texts["Color Theme"] = "Halloween";
  ThemeState theme;
  LoadTheme(theme, store);
  // The second load sees an empty name: currentTheme follows it, but the palette keeps the
  // Halloween colours from the first load.
  store.texts["Color Theme"] = "";
  LoadTheme(theme, store);
  EXPECT_EQ(theme.currentTheme, "");
  EXPECT_EQ(theme.palette, paletteOf("Halloween"));
  EXPECT_EQ(store.texts.at("Color Theme"), "");
}

TEST(LoadTheme, PaletteStartsWithTheDesignedColours) {
  // A window painted before any theme is loaded must stay readable.
  EXPECT_EQ(ThemeState{}.palette, paletteOf("Original Lite"));
}

}  // namespace
}  // namespace halvren
