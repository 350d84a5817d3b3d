// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's colours: start-up, the palette on every themed control, and the
// "Change Color Theme" command with its preview, Cancel and close control.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>

#include "app/application.h"
#include "app/window_fixture.h"
#include "support/fake_settings_store.h"
#include "support/qt/modal_driver.h"
#include "ui/theme_paint.h"
#include "ui/theme_state.h"

namespace halvren {
namespace {

// Uses the Window role only when the widget fills its own background, so a control that was given
// a palette but has no autofill does not count as painted.
QColor back(const QWidget* w) { return w->palette().color(w->autoFillBackground() ? QPalette::Window : QPalette::NoRole); }
QColor fore(const QWidget* w) { return w->palette().color(QPalette::WindowText); }
// The application's default Window colour for this widget, which is the baseline an unthemed
// control must keep.
QColor appWindowColour(const QWidget* w) { return QApplication::palette(w).color(QPalette::Window); }

// The whole program's start-up over an in-memory store; COM1 points at a folder, so
// no real port is touched and opening fails quietly.
class StartedProgram : public ::testing::Test {
 protected:
  // `stalePalette`: colours the theme state holds before start-up reads the setting.
  void start(const ThemePalette* stalePalette = nullptr) {
    DeviceTable devices;
    devices.models = {test::SmallModel("PIC16F1847", "8192", "256")};
    // All sixteen port settings, COM1 to COM16, get the folder path, not only COM1.
    for (int com = 1; com <= 16; ++com) settings.texts["COM" + std::to_string(com) + " Device"] = "/";
    program = std::make_unique<Application>(settings, std::move(devices), "/tmp/");
    // Seeds the theme state with another theme's palette before start-up, so the tests can show
    // that start-up replaces it from the setting rather than keeping it.
    if (stalePalette) program->state.ui.theme.palette = *stalePalette;
    program->start();
    program->form.activateWindow();
    // Start-up finishes only once the window is reported active, so every test begins from a
    // focused window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&program->form));
  }
  QWidget* control(const char* name) { return program->form.findChild<QWidget*>(name); }
  // The hook is registered before the menu action is triggered, because trigger() returns only
  // after the dialog has closed.
  void chooseThemeCommand(std::function<void(QDialog*)> inDialog) {
    test::whenModalOpens(std::move(inDialog));
    program->form.findChild<QAction*>("menucolors")->trigger();
  }
  // Finds a theme entry by its visible text and returns null when no label matches.
  static QLabel* entry(QDialog* dialog, const char* name) {
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      if (label->text() == name) return label;
    }
    return nullptr;
  }

  test::FakeSettingsStore settings;
  std::unique_ptr<Application> program;
};

// With no "Color Theme" stored, start-up writes "Original Lite" and paints it, even though the
// state held the Mono Dark palette.
TEST_F(StartedProgram, NoStoredThemeStoresAndPaintsOriginalLite) {
  start(&FindTheme("Mono Dark")->palette);
  EXPECT_EQ(settings.texts.at("Color Theme"), "Original Lite");
  EXPECT_EQ(back(&program->form), themeColor(0xD7E6CA));
  EXPECT_EQ(back(control("label_status")), themeColor(0xFFFFFF));
  EXPECT_EQ(back(control("Label7")), themeColor(0xE9E9DA));
  EXPECT_EQ(back(control("label_info")), themeColor(0xFFFFC0));
}

// Name lookup is case-sensitive, so "mono dark" behaves like the unknown "Sepia". Both paint the
// default colours, neither highlights a dialog entry, and the stored text is left exactly as
// written.
TEST_F(StartedProgram, UnknownOrCaseDifferingNamePaintsOriginalLiteAndHighlightsNothing) {
  for (const char* stored : {"mono dark", "Sepia"}) {
    SCOPED_TRACE(stored);
    settings.texts["Color Theme"] = stored;
    start(&FindTheme("Halloween")->palette);
    EXPECT_EQ(back(control("label_status")), themeColor(0xFFFFFF));
    EXPECT_EQ(back(control("Label3")), themeColor(0xFFE0C0));
    // The value stays -1 if the dialog never opens, so the check below also catches a dialog that
    // never appeared.
    int highlighted = -1;
    chooseThemeCommand([&](QDialog* dialog) {
      highlighted = 0;
      for (QLabel* label : dialog->findChildren<QLabel*>()) {
        // Counts labels that carry the highlight background given to the current theme's entry.
        if (back(label) == themeColor(0xC0FFC0)) ++highlighted;
      }
      dialog->close();
    });
    EXPECT_EQ(highlighted, 0);
    EXPECT_EQ(settings.texts.at("Color Theme"), stored);
    // Destroys the program so that the next stored name goes through a fresh start-up.
    program.reset();
  }
}

// Clicking an entry previews the theme and stores it at once; Cancel then restores both the stored
// name and the colours the program opened with.
TEST_F(StartedProgram, MonoDarkThenCancelBringsTheOpeningThemeBack) {
  settings.texts["Color Theme"] = "Bricks Set";
  start();
  QColor previewed;
  chooseThemeCommand([&](QDialog* dialog) {
    QTest::mouseClick(entry(dialog, "Mono Dark"), Qt::LeftButton);
    // Read while the dialog is still open, so it captures the preview rather than the final
    // colours.
    previewed = back(control("label_status"));
    EXPECT_EQ(settings.texts.at("Color Theme"), "Mono Dark");
    QTest::mouseClick(dialog->findChild<QPushButton*>("Command2"), Qt::LeftButton);
  });
  EXPECT_EQ(previewed, themeColor(0x000000));
  EXPECT_EQ(settings.texts.at("Color Theme"), "Bricks Set");
  EXPECT_EQ(program->state.ui.theme.currentTheme, "Bricks Set");
  EXPECT_EQ(back(control("label_status")), themeColor(FindTheme("Bricks Set")->palette.fieldBack));
  EXPECT_EQ(back(&program->form), themeColor(0x08529B));
}

// The close control is not the same as Cancel: the last clicked theme stays stored and painted.
TEST_F(StartedProgram, MonoDarkThenCloseControlKeepsMonoDark) {
  start();
  chooseThemeCommand([&](QDialog* dialog) {
    QTest::mouseClick(entry(dialog, "Mono Dark"), Qt::LeftButton);
    dialog->close();
  });
  EXPECT_EQ(settings.texts.at("Color Theme"), "Mono Dark");
  EXPECT_EQ(program->state.ui.theme.currentTheme, "Mono Dark");
  EXPECT_EQ(back(control("label_status")), themeColor(0x000000));
  EXPECT_EQ(fore(control("label_status")), themeColor(0xFFFFFF));
  EXPECT_EQ(back(&program->form), themeColor(0x3A3A3A));
}

// Pairs a child widget, named and indexed as the window fixture's child() takes them, with the
// palette members for its background and text, read through pointers-to-member.
struct Slot {
  const char* name;
  int index;
  std::uint32_t ThemePalette::* back;
  std::uint32_t ThemePalette::* text;
};

using MainWindowTheme = test::WindowTest;

// For each of five themes, the test reloads the setting and repaints. Every themed slot must take
// its palette colours, and every unthemed control must keep the application's Window and Base
// colours.
TEST_F(MainWindowTheme, PaletteReachesEveryThemedControlAndNothingElse) {
  const Slot themed[] = {
      {"label_ime", 0, &ThemePalette::modelBack, &ThemePalette::modelText},
      {"label_info", 0, &ThemePalette::infoBack, &ThemePalette::infoText},
      {"Label3", 0, &ThemePalette::memoryHeadBack, &ThemePalette::memoryHeadText},
      {"Label4", 0, &ThemePalette::memoryHeadBack, &ThemePalette::memoryHeadText},
      {"Label1", 0, &ThemePalette::modelHeadBack, &ThemePalette::modelHeadText},
      {"Label5", 0, &ThemePalette::modelBack, &ThemePalette::modelText},
      {"Label7", 0, &ThemePalette::panelBack, &ThemePalette::panelText},
      {"label_vpp", 0, &ThemePalette::panelBack, &ThemePalette::panelText},
      {"lfix", 0, &ThemePalette::selectedBack, &ThemePalette::selectedText},
      {"lfix", 1, &ThemePalette::selectedBack, &ThemePalette::selectedText},
      {"label_hex", 0, &ThemePalette::fieldBack, &ThemePalette::fieldText},
      {"label_status", 0, &ThemePalette::fieldBack, &ThemePalette::fieldText},
      {"label_conf", 0, &ThemePalette::fieldBack, &ThemePalette::fieldText},
      {"label_conf", 1, &ThemePalette::fieldBack, &ThemePalette::fieldText},
  };
  QWidget* const unthemed[] = {child("Command1"), child("Command5"), child("scrl1"), child("scrl2"),
                               child("tabla_flash"), child("tabla_eeprom"), child("unosbox"), form.menuBar()};
  for (const char* name : {"Original Lite", "Mono Dark", "Halloween", "Winamp Old", "Powerpuff!"}) {
    SCOPED_TRACE(name);
    settings.texts["Color Theme"] = name;
    LoadTheme(state.ui.theme, settings);
    form.settheme();
    const ThemePalette& p = FindTheme(name)->palette;
    EXPECT_EQ(back(&form), themeColor(p.windowBack));
    for (const Slot& slot : themed) {
      QWidget* widget = child(slot.name, slot.index);
      ASSERT_NE(widget, nullptr) << slot.name << slot.index;
      // The expression p.*slot.back reads the member the slot points at; for label_ime that is
      // modelBack.
      EXPECT_EQ(back(widget), themeColor(p.*slot.back)) << slot.name << slot.index;
      EXPECT_EQ(fore(widget), themeColor(p.*slot.text)) << slot.name << slot.index;
    }
    for (QWidget* widget : unthemed) {
      ASSERT_NE(widget, nullptr);
      // Compares against the application palette for this widget, so a theme that spreads onto
      // buttons, scroll bars, tables or the menu bar shows up here.
      EXPECT_EQ(widget->palette().color(QPalette::Window), appWindowColour(widget)) << widget->objectName().toStdString();
      EXPECT_EQ(widget->palette().color(QPalette::Base), QApplication::palette(widget).color(QPalette::Base))
          << widget->objectName().toStdString();
    }
  }
}

}  // namespace
}  // namespace halvren
