#pragma once
// Form07: the input box. A prompt, one entry line, "Cancel" and "OK".
#include <QDialog>
#include <string>

#include "ui/dialog_state.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace halvren {

class Form07 : public QDialog {
  Q_OBJECT

 public:
  // Load step: caption and theme.
  explicit Form07(DialogState& state, QWidget* parent = nullptr);

  // Paints the window, the prompt and the entry line from the current theme.
  void settheme();
  // Lays the window out for state.dialogText and fills the entry with state.inputValue.
  void prepare_display();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Command1_Click();
  void Command2_Click();

  DialogState& state_;
  int bottomGap = 0;  // pixels below the top of the buttons, kept when the window grows
  QLabel* lab_title;
  QLineEdit* txt_input;
  QPushButton* Command2;
  QPushButton* Command1;
};

// Asks one line of text. Returns the entered text (untrimmed) after "OK" or Enter,
// the empty text after "Cancel" or Esc, and `defaultText` when the window is closed
// by its close control.
std::string AskTextBox(const std::string& prompt, const std::string& defaultText, QWidget* parent = nullptr);

}  // namespace halvren
