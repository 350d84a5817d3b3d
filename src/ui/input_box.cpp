// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/input_box.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "platform/app_identity.h"
#include "ui/dialog_fonts.h"
#include "ui/dialog_text.h"
#include "ui/theme_paint.h"
#include "ui/theme_state.h"
#include "ui/twips.h"

namespace halvren {
namespace {

// Designed measures, twips.
constexpr int kClientWidth = 4695;
// The 375 twips from the button top 960 to this height, in pixels, become bottomGap, which
// prepare_display keeps below the buttons.
constexpr int kClientHeight = 1335;
constexpr int kLabelLeft = 120;
constexpr int kLabelTop = 120;
constexpr int kLabelWidth = 4455;
constexpr int kLabelOneLineHeight = 315;
constexpr int kLabelExtra = 60;
constexpr int kGap = 105;
constexpr int kEntryLeft = 180;
// 540 = label top 120 + one-line height 315 + gap 105, and the button top 960 = 540 + entry height
// 315 + gap 105; prepare_display repeats this sum with the measured label height.
constexpr int kEntryTop = 540;
constexpr int kEntryWidth = 4335;
constexpr int kEntryHeight = 315;
constexpr int kCancelLeft = 2760;
constexpr int kOkLeft = 3660;
constexpr int kButtonTop = 960;
constexpr int kButtonWidth = 855;
constexpr int kButtonHeight = 315;

}  // namespace

// Builds the widgets at their one-line design and paints them; prepare_display must run before
// exec to fit the prompt and fill the entry. state_ and theme_ refer into ui, which must outlive
// the box.
InputBox::InputBox(UiState& ui, QWidget* parent) : QDialog(parent), state_(ui.dialog), theme_(ui.theme) {
  setObjectName(QStringLiteral("Form07"));
  setWindowTitle(QString::fromLatin1(kAppTitle));
  const auto px = [this](int twips) { return twipsToPixels(twips, this); };

  promptLabel = new QLabel(this);
  promptLabel->setObjectName(QStringLiteral("lab_title"));
  promptLabel->setTextFormat(Qt::PlainText);
  promptLabel->setWordWrap(true);
  promptLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  promptLabel->setFont(dialogTextFont());
  promptLabel->setGeometry(px(kLabelLeft), px(kLabelTop), px(kLabelWidth), px(kLabelOneLineHeight));

  entryLine = new QLineEdit(this);
  entryLine->setObjectName(QStringLiteral("txt_input"));
  entryLine->setFont(dialogTextFont());
  entryLine->setGeometry(px(kEntryLeft), px(kEntryTop), px(kEntryWidth), px(kEntryHeight));

  cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  cancelButton->setObjectName(QStringLiteral("Command2"));
  okButton = new QPushButton(QStringLiteral("OK"), this);
  okButton->setObjectName(QStringLiteral("Command1"));
  for (QPushButton* button : {cancelButton, okButton}) {
    button->setFont(dialogButtonFont());
    button->resize(px(kButtonWidth), px(kButtonHeight));
  }
  cancelButton->move(px(kCancelLeft), px(kButtonTop));
  okButton->move(px(kOkLeft), px(kButtonTop));
  // As the default button, OK is clicked by Enter in the entry line.
  okButton->setDefault(true);
  setTabOrder(entryLine, cancelButton);
  setTabOrder(cancelButton, okButton);
  connect(okButton, &QPushButton::clicked, this, &InputBox::okClicked);
  connect(cancelButton, &QPushButton::clicked, this, &InputBox::cancelClicked);

  setFixedSize(px(kClientWidth), px(kClientHeight));
  entryLine->setFocus();
  settheme();
}

void InputBox::settheme() {
  const ThemePalette& palette = theme_.palette;
  PaintWindowBack(this, palette.panelBack);
  PaintElement(promptLabel, palette.infoBack, palette.infoText);
  entryLine->selectAll();
  PaintElement(entryLine, palette.fieldBack, palette.fieldText);
}

// bottomGap is read before anything moves, so it measures the designed layout.
void InputBox::prepare_display() {
  const auto px = [this](int twips) { return twipsToPixels(twips, this); };
  bottomGap = height() - okButton->y();

  promptLabel->setText(displayText(state_.dialogText));
  const int labelWidth = px(kLabelWidth);
  // Never below the designed one-line height, whatever the face measures.
  const int labelHeight =
      std::max(promptLabel->heightForWidth(labelWidth) + px(kLabelExtra), px(kLabelOneLineHeight));
  promptLabel->setGeometry(px(kLabelLeft), px(kLabelTop), labelWidth, labelHeight);

  // Only the tops move: entry and buttons keep their designed left edges and stack under the label
  // with 105-twip gaps.
  const int entryTop = promptLabel->y() + labelHeight + px(kGap);
  entryLine->move(entryLine->x(), entryTop);
  const int buttonTop = entryTop + px(kEntryHeight) + px(kGap);
  okButton->move(okButton->x(), buttonTop);
  cancelButton->move(cancelButton->x(), buttonTop);
  setFixedSize(width(), buttonTop + bottomGap);

  // Selecting the whole default lets the first keystroke replace it.
  entryLine->setText(QString::fromStdString(state_.inputValue));
  entryLine->selectAll();
  entryLine->setAlignment(Qt::AlignHCenter);
  entryLine->setFocus();
}

// Stores the text as typed, with no trimming.
void InputBox::okClicked() {
  state_.inputValue = entryLine->text().toStdString();
  accept();
}

// Emptying the value is how the caller tells Cancel from the close control, which leaves the
// default in place.
void InputBox::cancelClicked() {
  state_.inputValue.clear();
  reject();
}

// Every other key, Enter included, goes to QDialog.
void InputBox::keyPressEvent(QKeyEvent* event) {
  // Esc is "Cancel"; the close control (reject alone) leaves the default in place.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    cancelButton->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The record is filled before prepare_display reads it; exec blocks until the dialog ends, and
// whatever the buttons or keys left in inputValue is returned.
std::string AskTextBox(UiState& ui, const std::string& prompt, const std::string& defaultText, QWidget* parent) {
  DialogState& state = ui.dialog;
  InputBox box(ui, parent);
  state.dialogText = prompt;
  state.inputValue = defaultText;
  box.prepare_display();
  box.exec();
  return state.inputValue;
}

}  // namespace halvren
