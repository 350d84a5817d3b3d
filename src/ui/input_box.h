// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// InputBox: the input box. A prompt, one entry line, "Cancel" and "OK".
#include <QDialog>
#include <string>

#include "ui/ui_state.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace halvren {

class InputBox : public QDialog {
  Q_OBJECT

 public:
  // Load step: caption and theme.
  InputBox(UiState& ui, QWidget* parent = nullptr);

  // Paints the window, the prompt and the entry line from the current theme.
  void settheme();
  // Lays the window out for state.dialogText and fills the entry with state.inputValue.
  void prepare_display();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void okClicked();
  void cancelClicked();

  DialogState& state_;
  const ThemeState& theme_;
  int bottomGap = 0;  // pixels below the top of the buttons, kept when the window grows
  QLabel* promptLabel;
  QLineEdit* entryLine;
  QPushButton* cancelButton;
  QPushButton* okButton;
};

// Asks one line of text. Returns the entered text (untrimmed) after "OK" or Enter,
// the empty text after "Cancel" or Esc, and `defaultText` when the window is closed
// by its close control.
std::string AskTextBox(UiState& ui, const std::string& prompt, const std::string& defaultText, QWidget* parent = nullptr);

}  // namespace halvren
