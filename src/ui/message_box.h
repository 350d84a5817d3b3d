#pragma once
// Form08: the message box. One message, a picture for its kind, "OK" or "Yes"/"No";
// a click on the message copies it to the clipboard.
#include <QDialog>
#include <string>

#include "ui/dialog_state.h"

class QLabel;
class QPushButton;
class QTextEdit;

namespace halvren {

class Form08 : public QDialog {
  Q_OBJECT

 public:
  // Load step: caption and theme.
  explicit Form08(DialogState& state, QWidget* parent = nullptr);

  // Paints the window and the message from the current theme.
  void settheme();
  // Lays the window out for state.dialogText and state.messageKind.
  void prepare_display();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // The window's close control, and Esc when there is no "No" button.
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Command1_Click();
  void Command2_Click();
  void copyToClipboard();

  DialogState& state_;
  int bottomGap = 0;  // pixels below the top of the buttons, kept when the window grows
  QLabel* img_ok;
  QLabel* img_info;
  QLabel* img_err;
  QLabel* img_ask;
  QLabel* lab_title;
  QTextEdit* txt_title;
  QPushButton* Command1;
  QPushButton* Command2;
};

// Shows `text` ("\r\n" between lines) in a modal message box of the given kind and
// returns the answer: kAnswerYes / kAnswerNo for a question, kAnswerOk otherwise.
// Closing the window without a button answers "No" to a question and "OK" otherwise.
int ShowMessageBox(const std::string& text, int kind, QWidget* parent = nullptr);

}  // namespace halvren
