// SPDX-License-Identifier: GPL-3.0-or-later
// The message box, input box and theme dialog take their colours from the palette.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include "support/fake_settings_store.h"
#include "ui/input_box.h"
#include "ui/message_box.h"
#include "ui/theme_dialog.h"
#include "ui/theme_paint.h"
#include "ui/ui_state.h"

namespace halvren {
namespace {

// The colour the widget's palette gives for the role, which is what a styled widget would be
// painted with.
QColor role(const QWidget* w, QPalette::ColorRole r) { return w->palette().color(r); }

TEST(DialogThemes, DialogsPaintTheTableColours) {
  // Each theme gets a fresh store and UiState, so no colours carry over from the previous
  // iteration.
  for (const char* name : {"Original Lite", "Mono Dark", "Halloween", "Winamp Old", "Powerpuff!"}) {
    SCOPED_TRACE(name);
    test::FakeSettingsStore store;
    // Stored under "Color Theme" so LoadTheme selects it; the expected palette comes from
    // FindTheme with the same name.
    store.texts["Color Theme"] = name;
    UiState ui;
    LoadTheme(ui.theme, store);
    const ThemePalette& p = FindTheme(name)->palette;

    MessageBox message(ui);
    // The message box window takes windowBack, while its title label and text field both take the
    // info colours.
    EXPECT_EQ(role(&message, QPalette::Window), themeColor(p.windowBack));
    const auto* label = message.findChild<QLabel*>("lab_title");
    EXPECT_EQ(role(label, QPalette::Window), themeColor(p.infoBack));
    EXPECT_EQ(role(label, QPalette::WindowText), themeColor(p.infoText));
    const auto* field = message.findChild<QTextEdit*>("txt_title");
    EXPECT_EQ(role(field, QPalette::Base), themeColor(p.infoBack));
    EXPECT_EQ(role(field, QPalette::Text), themeColor(p.infoText));
    // Buttons keep their designed colours.
    const auto* ok = message.findChild<QPushButton*>("Command1");
    // Compared with the application palette for that widget, so any themed colour applied to the
    // button fails this check.
    EXPECT_EQ(role(ok, QPalette::Window), QApplication::palette(ok).color(QPalette::Window));

    InputBox input(ui);
    // The input box window uses panelBack rather than windowBack, and its entry uses the field
    // colours rather than the info ones.
    EXPECT_EQ(role(&input, QPalette::Window), themeColor(p.panelBack));
    const auto* prompt = input.findChild<QLabel*>("lab_title");
    EXPECT_EQ(role(prompt, QPalette::Window), themeColor(p.infoBack));
    EXPECT_EQ(role(prompt, QPalette::WindowText), themeColor(p.infoText));
    const auto* entry = input.findChild<QLineEdit*>("txt_input");
    EXPECT_EQ(role(entry, QPalette::Base), themeColor(p.fieldBack));
    EXPECT_EQ(role(entry, QPalette::Text), themeColor(p.fieldText));
    const auto* cancel = input.findChild<QPushButton*>("Command2");
    EXPECT_EQ(role(cancel, QPalette::Window), QApplication::palette(cancel).color(QPalette::Window));

    // The theme dialog is built from the same theme state and store, with no parent widget.
    ThemeDialog themes(ui.theme, store, nullptr);
    EXPECT_EQ(role(&themes, QPalette::Window), themeColor(p.windowBack));
  }
}

}  // namespace
}  // namespace halvren
