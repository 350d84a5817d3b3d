// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ThemeDialog: "Change Color Theme". Lists the 46 themes; a click previews a theme on the
// main window and stores it, "Select" keeps it, "Cancel" goes back to the theme of
// the time of opening, and the window's close control leaves the last click in force.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "ui/theme_state.h"

class QLabel;
class QPushButton;

namespace halvren {

class ThemeDialog : public QDialog {
  Q_OBJECT

 public:
  // `mainWindowSettheme` repaints the main window from the current palette.
  ThemeDialog(ThemeState& theme, SettingsStore& store, std::function<void()> mainWindowSettheme,
         QWidget* parent = nullptr);

  void settheme();
  // Colours the entry named like currentTheme (exactly) as selected, the others as fields.
  void HighlightCurrentTheme();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void themeClicked(int index);
  void selectClicked();  // "Select"
  void cancelClicked();  // "Cancel"
  void storeAndRepaintMainWindow();

  ThemeState& theme_;
  SettingsStore& store_;
  std::function<void()> mainWindowSettheme_;
  std::string themeAtOpen;
  std::vector<QLabel*> themeEntries;  // object names opcija_0 ... opcija_45, row by row, left column first
  QPushButton* cancelButton;
  QPushButton* selectButton;
};

// menucolors: opens the dialog modally on the program's theme state.
void ShowThemeDialog(ThemeState& theme, SettingsStore& store, std::function<void()> mainWindowSettheme, QWidget* parent = nullptr);

}  // namespace halvren
