// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MessageBox: the message box. One message, a picture for its kind, "OK" or "Yes"/"No";
// a click on the message copies it to the clipboard.
#include <QDialog>
#include <string>

#include "ui/ui_state.h"

class QLabel;
class QPushButton;
class QTextEdit;

namespace halvren {

class MessageBox : public QDialog {
  Q_OBJECT

 public:
  // Load step: caption and theme.
  MessageBox(UiState& ui, QWidget* parent = nullptr);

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
  void okYesClicked();
  void noClicked();
  void copyToClipboard();

  DialogState& state_;
  const ThemeState& theme_;
  int bottomGap = 0;  // pixels below the top of the buttons, kept when the window grows
  QLabel* okPicture;
  QLabel* infoPicture;
  QLabel* errorPicture;
  QLabel* questionPicture;
  QLabel* messageLabel;
  QTextEdit* messageText;
  QPushButton* okYesButton;
  QPushButton* noButton;
};

// Shows `text` ("\r\n" between lines) in a modal message box of the given kind and
// returns the answer: kAnswerYes / kAnswerNo for a question, kAnswerOk otherwise.
// Closing the window without a button answers "No" to a question and "OK" otherwise.
MessageAnswer ShowMessageBox(UiState& ui, const std::string& text, MessageKind kind, QWidget* parent = nullptr);

}  // namespace halvren
