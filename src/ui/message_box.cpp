// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/message_box.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/app_identity.h"
#include "platform/ui_host.h"
#include "ui/break_long_words.h"
#include "ui/dialog_fonts.h"
#include "ui/dialog_pictures.h"
#include "ui/dialog_text.h"
#include "ui/theme_paint.h"
#include "ui/theme_state.h"
#include "ui/twips.h"

namespace halvren {
namespace {

// Designed measures, twips.
constexpr int kClientWidth = 6615;
// 915 minus the button top 540 leaves 375 twips below the buttons, which prepare_display keeps as
// bottomGap when the message grows.
constexpr int kClientHeight = 915;
constexpr int kPictureSide = 720;
constexpr int kLabelLeft = 900;
constexpr int kLabelTop = 120;
constexpr int kLabelWidth = 5655;
constexpr int kLabelOneLineHeight = 315;
constexpr int kLabelExtra = 60;
constexpr int kButtonGap = 105;
// OK at 5700 and No at 4800, both 855 wide, leave a 45-twip gap; for a question they swap so Yes
// stands left of No.
constexpr int kOkLeft = 5700;
constexpr int kNoLeft = 4800;
// 540 = label top 120 + one-line height 315 + gap 105; prepare_display redoes this sum with the
// measured label height.
constexpr int kButtonTop = 540;
constexpr int kButtonWidth = 855;
constexpr int kButtonHeight = 315;

const char kCopyTip[] = "Click to copy to Clipboard...";

// Each picture starts hidden; prepare_display shows only the one for the message kind.
QLabel* makePicture(QWidget* parent, const char* name, DialogPicture picture) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setPixmap(drawDialogPicture(picture));
  label->setAlignment(Qt::AlignCenter);
  label->hide();
  return label;
}

}  // namespace

// Builds all four pictures, the label, the text field for the same message, and both buttons with
// No hidden; text and kind arrive through prepare_display, which must run before exec.
MessageBox::MessageBox(UiState& ui, QWidget* parent) : QDialog(parent), state_(ui.dialog), theme_(ui.theme) {
  setObjectName(QStringLiteral("Form08"));
  setWindowTitle(QString::fromLatin1(kAppTitle));
  const auto px = [this](int twips) { return twipsToPixels(twips, this); };

  okPicture = makePicture(this, "img_ok", DialogPicture::Ok);
  infoPicture = makePicture(this, "img_info", DialogPicture::Information);
  errorPicture = makePicture(this, "img_err", DialogPicture::Error);
  questionPicture = makePicture(this, "img_ask", DialogPicture::Question);
  // All four share one 720-twip square at (60, 60), clear of the label, which starts at 900.
  for (QLabel* picture : {okPicture, infoPicture, errorPicture, questionPicture}) {
    picture->setGeometry(px(60), px(60), px(kPictureSide), px(kPictureSide));
  }

  messageLabel = new QLabel(this);
  messageLabel->setObjectName(QStringLiteral("lab_title"));
  messageLabel->setTextFormat(Qt::PlainText);
  messageLabel->setWordWrap(true);
  messageLabel->setFont(dialogTextFont());
  messageLabel->setToolTip(QString::fromLatin1(kCopyTip));
  messageLabel->setGeometry(px(kLabelLeft), px(kLabelTop), px(kLabelWidth), px(kLabelOneLineHeight));
  messageLabel->installEventFilter(this);

  // A read-only field with no frame, scroll bars, focus or text interaction, so it reads like the
  // label; clicks on a scroll area arrive at its viewport, so the viewport gets the filter too.
  messageText = new QTextEdit(this);
  messageText->setObjectName(QStringLiteral("txt_title"));
  messageText->setReadOnly(true);
  messageText->setAcceptRichText(false);
  messageText->setFrameShape(QFrame::NoFrame);
  messageText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  messageText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  messageText->setLineWrapMode(QTextEdit::WidgetWidth);
  messageText->setFont(dialogTextFont());
  messageText->setToolTip(QString::fromLatin1(kCopyTip));
  messageText->document()->setDocumentMargin(0);
  messageText->setFocusPolicy(Qt::NoFocus);
  messageText->setTextInteractionFlags(Qt::NoTextInteraction);
  messageText->installEventFilter(this);
  messageText->viewport()->installEventFilter(this);

  // One button serves as OK and as Yes; prepare_display renames it for a question.
  okYesButton = new QPushButton(QStringLiteral("OK"), this);
  okYesButton->setObjectName(QStringLiteral("Command1"));
  noButton = new QPushButton(QStringLiteral("No"), this);
  noButton->setObjectName(QStringLiteral("Command2"));
  for (QPushButton* button : {okYesButton, noButton}) {
    button->setFont(dialogButtonFont());
    button->resize(px(kButtonWidth), px(kButtonHeight));
  }
  okYesButton->move(px(kOkLeft), px(kButtonTop));
  noButton->move(px(kNoLeft), px(kButtonTop));
  noButton->hide();
  okYesButton->setDefault(true);
  okYesButton->setFocus();
  setTabOrder(okYesButton, noButton);
  connect(okYesButton, &QPushButton::clicked, this, &MessageBox::okYesClicked);
  connect(noButton, &QPushButton::clicked, this, &MessageBox::noClicked);

  setFixedSize(px(kClientWidth), px(kClientHeight));
  settheme();
}

// Label and field share the info colours, so the field lying over the label looks the same.
void MessageBox::settheme() {
  const ThemePalette& palette = theme_.palette;
  PaintWindowBack(this, palette.windowBack);
  PaintElement(messageLabel, palette.infoBack, palette.infoText);
  PaintElement(messageText, palette.infoBack, palette.infoText);
}

void MessageBox::prepare_display() {
  const auto px = [this](int twips) { return twipsToPixels(twips, this); };
  bottomGap = height() - okYesButton->y();

  const QString shown = displayText(BreakLongWords(state_.dialogText));
  messageLabel->setText(shown);
  // Alignment follows the raw message: "Saved." is centred, "Line one\r\nLine two" is
  // left-aligned, and so is "Saved.\r\n", though its trailing "\r\n" was dropped for display.
  const bool oneParagraph = state_.dialogText.find("\r\n") == std::string::npos;
  const Qt::Alignment alignment = (oneParagraph ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop;
  messageLabel->setAlignment(alignment);

  // The text field shows the message over the label; the taller of the two measures
  // wins, so neither cuts off a line. A one-line message keeps the designed height.
  const int labelWidth = px(kLabelWidth);
  // The field aligns like the label through its document's default text option.
  QTextOption option = messageText->document()->defaultTextOption();
  option.setAlignment(alignment);
  messageText->document()->setDefaultTextOption(option);
  messageText->setPlainText(shown);
  // Measured on a copy: the field lays its own document out at its current width.
  const std::unique_ptr<QTextDocument> probe(messageText->document()->clone());
  probe->setTextWidth(labelWidth);
  // The probe's fractional height is rounded up, so 31.2 px counts as 32 and the last line is not
  // cut by a pixel.
  const int measured = std::max(messageLabel->heightForWidth(labelWidth), static_cast<int>(std::ceil(probe->size().height())));
  const int labelHeight = std::max(measured + px(kLabelExtra), px(kLabelOneLineHeight));
  messageLabel->setGeometry(px(kLabelLeft), px(kLabelTop), labelWidth, labelHeight);
  // The field takes the label's exact rectangle; created later, it lies above the label.
  messageText->setGeometry(messageLabel->geometry());

  const int buttonTop = messageLabel->y() + labelHeight + px(kButtonGap);
  okYesButton->move(okYesButton->x(), buttonTop);
  noButton->move(noButton->x(), buttonTop);
  setFixedSize(width(), buttonTop + bottomGap);

  // An unlisted kind shows no picture and keeps a lone OK.
  switch (state_.messageKind) {
    case kMessagePlain:
      okPicture->show();
      break;
    // Yes and No trade columns: No takes 5700, Yes takes 4800.
    case kMessageQuestion: {
      questionPicture->show();
      noButton->show();
      okYesButton->setText(QStringLiteral("Yes"));
      const int yesLeft = noButton->x();
      noButton->move(okYesButton->x(), buttonTop);
      okYesButton->move(yesLeft, buttonTop);
      break;
    }
    case kMessageError:
      errorPicture->show();
      break;
    case kMessageInformation:
      infoPicture->show();
      break;
    default:
      break;
  }
  // Preset to the answer for an end without a button; reject sets the same value.
  state_.messageAnswer = state_.messageKind == kMessageQuestion ? kAnswerNo : kAnswerOk;
  okYesButton->setFocus();
}

void MessageBox::okYesClicked() {
  state_.messageAnswer = state_.messageKind == kMessageQuestion ? kAnswerYes : kAnswerOk;
  accept();
}

// Calls done rather than reject, so the reject override does not run.
void MessageBox::noClicked() {
  state_.messageAnswer = kAnswerNo;
  done(QDialog::Rejected);
}

void MessageBox::reject() {
  state_.messageAnswer = state_.messageKind == kMessageQuestion ? kAnswerNo : kAnswerOk;
  QDialog::reject();
}

// With No visible (a question), Esc clicks it; otherwise Esc goes to QDialog, which calls reject.
void MessageBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && noButton->isVisible()) {
    noButton->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Focus landing on the field goes back to OK/Yes so Enter still answers; a release of any mouse
// button on the label or the field's viewport copies the message. Every event is still passed to
// QDialog::eventFilter.
bool MessageBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == messageText && event->type() == QEvent::FocusIn) {
    okYesButton->setFocus();
  } else if ((watched == messageLabel || watched == messageText->viewport()) &&
             event->type() == QEvent::MouseButtonRelease) {
    copyToClipboard();
  }
  return QDialog::eventFilter(watched, event);
}

// The copy carries the same long-word breaks as the screen, with "\n" line ends.
void MessageBox::copyToClipboard() {
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  clipboard->setText(clipboardText(BreakLongWords(state_.dialogText)));
}

// Text and kind go into the shared record before prepare_display reads them; exec blocks until the
// dialog ends, and the answer left in the record is returned.
MessageAnswer ShowMessageBox(UiState& ui, const std::string& text, MessageKind kind, QWidget* parent) {
  DialogState& state = ui.dialog;
  MessageBox box(ui, parent);
  state.dialogText = text;
  state.messageKind = kind;
  box.prepare_display();
  box.exec();
  return state.messageAnswer;
}

}  // namespace halvren
