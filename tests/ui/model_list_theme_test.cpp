// SPDX-License-Identifier: GPL-3.0-or-later
// The "Select Microcontroller" dialog in the current theme: its window and the
// highlight of the chosen model.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "app/window_fixture.h"
#include "devices/qt/model_dialog.h"
#include "support/fake_settings_store.h"
#include "ui/theme_paint.h"
#include "ui/theme_state.h"

namespace halvren {
namespace {

// For three themes, the dialog window takes windowBack. Of the three entries, the chosen one takes
// the selected colours and the others take the field colours, and a click moves the highlight.
TEST(ModelListTheme, ChosenEntryTakesTheSelectedColoursAndTheRestTheFieldColours) {
  for (const char* name : {"Original Lite", "Mono Dark", "Winamp Old"}) {
    SCOPED_TRACE(name);
    test::FakeSettingsStore settings;
    settings.texts["Color Theme"] = name;
    ThemeState theme;
    LoadTheme(theme, settings);
    const ThemePalette& p = FindTheme(name)->palette;

    DeviceTable table;
    table.models = {test::SmallModel("PIC16F1847", "8192", "256"), test::SmallModel("PIC12F1822", "2048", "256"),
                    test::SmallModel("PIC16F1503", "2048", "0")};
    ActiveModel model;
    // Entries are numbered from 1 in entry(k); with index 2 the second entry must be highlighted
    // on opening.
    model.index = 2;
    MemoryBuffer buffer;
    ModelDialog dialog(table, model, buffer, settings, theme.palette);
    dialog.show();
    EXPECT_EQ(dialog.palette().color(QPalette::Window), themeColor(p.windowBack));
    const auto expectChosen = [&](int chosen) {
      for (int k = 1; k <= 3; ++k) {
        const QPalette colours = dialog.entry(k)->palette();
        EXPECT_EQ(colours.color(QPalette::Window), themeColor(k == chosen ? p.selectedBack : p.fieldBack)) << k;
        EXPECT_EQ(colours.color(QPalette::WindowText), themeColor(k == chosen ? p.selectedText : p.fieldText)) << k;
      }
    };
    expectChosen(2);
    // Clicking the third entry moves the highlight to it and returns entry 2 to the field colours.
    QTest::mouseClick(dialog.entry(3), Qt::LeftButton);
    expectChosen(3);
  }
}

}  // namespace
}  // namespace halvren
