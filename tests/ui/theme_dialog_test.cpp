// SPDX-License-Identifier: GPL-3.0-or-later
// "Change Color Theme": the entries, preview on click, Select, Cancel and the close control.
#include "ui/theme_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "support/fake_settings_store.h"
#include "support/qt/modal_driver.h"
#include "ui/theme_paint.h"
#include "ui/twips.h"
#include "ui/window_themes.h"

namespace halvren {
namespace {

// Reads the Window role whether or not the widget fills its background.
QColor back(const QWidget* w) { return w->palette().color(QPalette::Window); }
QColor text(const QWidget* w) { return w->palette().color(QPalette::WindowText); }

// A stand-in main window with the status line, repainted by the dialog's previews.
class ThemeDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    status = new QLabel(&mainWindow);
    status->setObjectName("label_status");
    store.texts["Color Theme"] = "Original Lite";
    LoadTheme(theme, store);
    PaintMainWindow(&mainWindow, theme.palette);
  }

  // The repaint callback counts its calls and repaints with whatever palette the theme holds at
  // that moment, so previews reach the status label.
  std::unique_ptr<ThemeDialog> open() {
    auto dialog = std::make_unique<ThemeDialog>(theme, store, [this] {
      ++mainWindowPaints;
      PaintMainWindow(&mainWindow, theme.palette);
    });
    dialog->show();
    return dialog;
  }

  // A missing entry is recorded as a failure, but the test goes on with null.
  QLabel* entry(ThemeDialog& dialog, const char* name) {
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
      if (label->text() == name) return label;
    }
    ADD_FAILURE() << "no entry " << name;
    return nullptr;
  }

  // Walks entries opcija_0 to opcija_45. An entry counts as highlighted only if both selected
  // colours match, and every other entry must have the field background.
  int highlighted(ThemeDialog& dialog) {
    int count = 0;
    for (int i = 0; i < 46; ++i) {
      auto* label = dialog.findChild<QLabel*>(QStringLiteral("opcija_%1").arg(i));
      if (back(label) == themeColor(theme.palette.selectedBack) && text(label) == themeColor(theme.palette.selectedText))
        ++count;
      else
        EXPECT_EQ(back(label), themeColor(theme.palette.fieldBack)) << i;
    }
    return count;
  }

  test::FakeSettingsStore store;
  ThemeState theme;
  QWidget mainWindow;
  QLabel* status = nullptr;
  int mainWindowPaints = 0;
};

// Even indices go in the left column at 120 twips and odd ones at 2340. Row i / 2 sits at 120 +
// 300 twips per row, so entry 45 is in row 22 at 6720 twips.
TEST_F(ThemeDialogTest, ListsTheThemesInTwoColumnsOfTwentyThreeRows) {
  auto dialog = open();
  EXPECT_EQ(dialog->windowTitle(), "Change Color Theme");
  EXPECT_EQ(dialog->width(), twipsToPixels(4575, dialog.get()));
  EXPECT_EQ(dialog->height(), twipsToPixels(7515, dialog.get()));
  const auto& names = ThemeDialogOrder();
  for (int i = 0; i < 46; ++i) {
    auto* label = dialog->findChild<QLabel*>(QStringLiteral("opcija_%1").arg(i));
    ASSERT_NE(label, nullptr) << i;
    EXPECT_EQ(label->text().toStdString(), names[static_cast<std::size_t>(i)]);
    EXPECT_EQ(label->x(), twipsToPixels(i % 2 == 0 ? 120 : 2340, dialog.get()));
    EXPECT_EQ(label->y(), twipsToPixels(120 + 300 * (i / 2), dialog.get()));
    EXPECT_EQ(label->size(), QSize(twipsToPixels(2115, dialog.get()), twipsToPixels(255, dialog.get())));
  }
  auto* cancel = dialog->findChild<QPushButton*>("Command2");
  auto* select = dialog->findChild<QPushButton*>("Command1");
  EXPECT_EQ(cancel->text(), "Cancel");
  EXPECT_EQ(select->text(), "Select");
  EXPECT_LT(cancel->x(), select->x());
  EXPECT_TRUE(select->isDefault());
}

TEST_F(ThemeDialogTest, OpeningHighlightsExactlyTheCurrentTheme) {
  auto dialog = open();
  EXPECT_EQ(highlighted(*dialog), 1);
  EXPECT_EQ(back(entry(*dialog, "Original Lite")), themeColor(0xC0FFC0));
  EXPECT_EQ(back(dialog.get()), themeColor(0xD7E6CA));
}

// A name that differs only in case highlights nothing, leaves the palette at the default, and
// opening the dialog does not rewrite the stored text.
TEST_F(ThemeDialogTest, NameDifferingInCaseHighlightsNothing) {
  store.texts["Color Theme"] = "mono dark";
  LoadTheme(theme, store);
  auto dialog = open();
  EXPECT_EQ(highlighted(*dialog), 0);
  EXPECT_EQ(theme.palette, DefaultThemePalette());
  EXPECT_EQ(store.texts.at("Color Theme"), "mono dark");
}

// A click stores the name, updates the theme state and repaints both the dialog and the main
// window; Cancel rolls all of these back to Original Lite.
TEST_F(ThemeDialogTest, ClickPreviewsAndStoresCancelRestores) {
  auto dialog = open();
  QTest::mouseClick(entry(*dialog, "Mono Dark"), Qt::LeftButton);
  EXPECT_EQ(store.texts.at("Color Theme"), "Mono Dark");
  EXPECT_EQ(theme.currentTheme, "Mono Dark");
  EXPECT_EQ(back(dialog.get()), themeColor(0x3A3A3A));
  EXPECT_EQ(back(entry(*dialog, "Mono Dark")), themeColor(0x252525));
  EXPECT_EQ(highlighted(*dialog), 1);
  EXPECT_EQ(back(status), themeColor(0x000000));
  EXPECT_EQ(text(status), themeColor(0xFFFFFF));

  QTest::mouseClick(dialog->findChild<QPushButton*>("Command2"), Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_EQ(theme.currentTheme, "Original Lite");
  EXPECT_EQ(store.texts.at("Color Theme"), "Original Lite");
  EXPECT_EQ(theme.palette, DefaultThemePalette());
  EXPECT_EQ(back(status), themeColor(0xFFFFFF));
  EXPECT_EQ(text(status), themeColor(0x000000));
}

TEST_F(ThemeDialogTest, EscIsCancel) {
  auto dialog = open();
  QTest::mouseClick(entry(*dialog, "Halloween"), Qt::LeftButton);
  QTest::keyClick(dialog.get(), Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(store.texts.at("Color Theme"), "Original Lite");
  EXPECT_EQ(theme.palette, DefaultThemePalette());
}

// Closing keeps the last of the two clicks and adds no repaint of its own, because the preview has
// already painted.
TEST_F(ThemeDialogTest, CloseControlKeepsTheLastClick) {
  auto dialog = open();
  QTest::mouseClick(entry(*dialog, "Bricks Set"), Qt::LeftButton);
  QTest::mouseClick(entry(*dialog, "Mono Dark"), Qt::LeftButton);
  const int paintsBeforeClose = mainWindowPaints;
  dialog->close();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(theme.currentTheme, "Mono Dark");
  EXPECT_EQ(store.texts.at("Color Theme"), "Mono Dark");
  EXPECT_EQ(theme.palette, FindTheme("Mono Dark")->palette);
  EXPECT_EQ(back(status), themeColor(0x000000));
  EXPECT_EQ(mainWindowPaints, paintsBeforeClose);
}

// Return activates the default Select button, which keeps the clicked theme.
TEST_F(ThemeDialogTest, SelectKeepsTheChoice) {
  auto dialog = open();
  QTest::mouseClick(entry(*dialog, "Winamp Old"), Qt::LeftButton);
  QTest::keyClick(dialog.get(), Qt::Key_Return);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(store.texts.at("Color Theme"), "Winamp Old");
  EXPECT_EQ(theme.palette, FindTheme("Winamp Old")->palette);
  EXPECT_EQ(text(status), themeColor(0x00FF00));
}

// ShowThemeDialog runs the dialog modally on the caller's theme state; one preview click and
// Select give two repaint calls.
TEST_F(ThemeDialogTest, ShowThemeDialogWorksOnTheGivenTheme) {
  int paints = 0;
  test::whenModalOpens([](QDialog* d) {
    for (QLabel* label : d->findChildren<QLabel*>()) {
      if (label->text() == "Grapes") QTest::mouseClick(label, Qt::LeftButton);
    }
    QTest::mouseClick(d->findChild<QPushButton*>("Command1"), Qt::LeftButton);
  });
  ShowThemeDialog(theme, store, [&paints] { ++paints; });
  EXPECT_EQ(theme.currentTheme, "Grapes");
  EXPECT_EQ(store.texts.at("Color Theme"), "Grapes");
  EXPECT_EQ(paints, 2);  // the preview and the Select
}

}  // namespace
}  // namespace halvren
