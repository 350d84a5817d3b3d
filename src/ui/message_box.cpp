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

#include "app/startup.h"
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
constexpr int kClientHeight = 915;
constexpr int kPictureSide = 720;
constexpr int kLabelLeft = 900;
constexpr int kLabelTop = 120;
constexpr int kLabelWidth = 5655;
constexpr int kLabelOneLineHeight = 315;
constexpr int kLabelExtra = 60;
constexpr int kButtonGap = 105;
constexpr int kOkLeft = 5700;
constexpr int kNoLeft = 4800;
constexpr int kButtonTop = 540;
constexpr int kButtonWidth = 855;
constexpr int kButtonHeight = 315;

const char kCopyTip[] = "Click to copy to Clipboard...";

QLabel* makePicture(QWidget* parent, const char* name, DialogPicture picture) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setPixmap(drawDialogPicture(picture));
  label->setAlignment(Qt::AlignCenter);
  label->hide();
  return label;
}

}  // namespace

Form08::Form08(DialogState& state, QWidget* parent) : QDialog(parent), state_(state) {
  setObjectName(QStringLiteral("Form08"));
  setWindowTitle(QString::fromLatin1(kAppTitle));
  const auto px = [this](int twips) { return twipsToPixels(twips, this); };

  img_ok = makePicture(this, "img_ok", DialogPicture::Ok);
  img_info = makePicture(this, "img_info", DialogPicture::Information);
  img_err = makePicture(this, "img_err", DialogPicture::Error);
  img_ask = makePicture(this, "img_ask", DialogPicture::Question);
  for (QLabel* picture : {img_ok, img_info, img_err, img_ask}) {
    picture->setGeometry(px(60), px(60), px(kPictureSide), px(kPictureSide));
  }

  lab_title = new QLabel(this);
  lab_title->setObjectName(QStringLiteral("lab_title"));
  lab_title->setTextFormat(Qt::PlainText);
  lab_title->setWordWrap(true);
  lab_title->setFont(dialogTextFont());
  lab_title->setToolTip(QString::fromLatin1(kCopyTip));
  lab_title->setGeometry(px(kLabelLeft), px(kLabelTop), px(kLabelWidth), px(kLabelOneLineHeight));
  lab_title->installEventFilter(this);

  txt_title = new QTextEdit(this);
  txt_title->setObjectName(QStringLiteral("txt_title"));
  txt_title->setReadOnly(true);
  txt_title->setAcceptRichText(false);
  txt_title->setFrameShape(QFrame::NoFrame);
  txt_title->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  txt_title->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  txt_title->setLineWrapMode(QTextEdit::WidgetWidth);
  txt_title->setFont(dialogTextFont());
  txt_title->setToolTip(QString::fromLatin1(kCopyTip));
  txt_title->document()->setDocumentMargin(0);
  txt_title->setFocusPolicy(Qt::NoFocus);
  txt_title->setTextInteractionFlags(Qt::NoTextInteraction);
  txt_title->installEventFilter(this);
  txt_title->viewport()->installEventFilter(this);

  Command1 = new QPushButton(QStringLiteral("OK"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command2 = new QPushButton(QStringLiteral("No"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  for (QPushButton* button : {Command1, Command2}) {
    button->setFont(dialogButtonFont());
    button->resize(px(kButtonWidth), px(kButtonHeight));
  }
  Command1->move(px(kOkLeft), px(kButtonTop));
  Command2->move(px(kNoLeft), px(kButtonTop));
  Command2->hide();
  Command1->setDefault(true);
  Command1->setFocus();
  setTabOrder(Command1, Command2);
  connect(Command1, &QPushButton::clicked, this, &Form08::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &Form08::Command2_Click);

  setFixedSize(px(kClientWidth), px(kClientHeight));
  settheme();
}

void Form08::settheme() {
  const ThemePalette& palette = AppTheme().palette;
  PaintWindowBack(this, palette.windowBack);
  PaintElement(lab_title, palette.infoBack, palette.infoText);
  PaintElement(txt_title, palette.infoBack, palette.infoText);
}

void Form08::prepare_display() {
  const auto px = [this](int twips) { return twipsToPixels(twips, this); };
  bottomGap = height() - Command1->y();

  const QString shown = displayText(BreakLongWords(state_.dialogText));
  lab_title->setText(shown);
  const bool oneParagraph = state_.dialogText.find("\r\n") == std::string::npos;
  const Qt::Alignment alignment = (oneParagraph ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop;
  lab_title->setAlignment(alignment);

  // The text field shows the message over the label; the taller of the two measures
  // wins, so neither cuts off a line. A one-line message keeps the designed height.
  const int labelWidth = px(kLabelWidth);
  QTextOption option = txt_title->document()->defaultTextOption();
  option.setAlignment(alignment);
  txt_title->document()->setDefaultTextOption(option);
  txt_title->setPlainText(shown);
  // Measured on a copy: the field lays its own document out at its current width.
  const std::unique_ptr<QTextDocument> probe(txt_title->document()->clone());
  probe->setTextWidth(labelWidth);
  const int measured = std::max(lab_title->heightForWidth(labelWidth), static_cast<int>(std::ceil(probe->size().height())));
  const int labelHeight = std::max(measured + px(kLabelExtra), px(kLabelOneLineHeight));
  lab_title->setGeometry(px(kLabelLeft), px(kLabelTop), labelWidth, labelHeight);
  txt_title->setGeometry(lab_title->geometry());

  const int buttonTop = lab_title->y() + labelHeight + px(kButtonGap);
  Command1->move(Command1->x(), buttonTop);
  Command2->move(Command2->x(), buttonTop);
  setFixedSize(width(), buttonTop + bottomGap);

  switch (state_.messageKind) {
    case kMessagePlain:
      img_ok->show();
      break;
    case kMessageQuestion: {
      img_ask->show();
      Command2->show();
      Command1->setText(QStringLiteral("Yes"));
      const int yesLeft = Command2->x();
      Command2->move(Command1->x(), buttonTop);
      Command1->move(yesLeft, buttonTop);
      break;
    }
    case kMessageError:
      img_err->show();
      break;
    case kMessageInformation:
      img_info->show();
      break;
    default:
      break;
  }
  state_.messageAnswer = state_.messageKind == kMessageQuestion ? kAnswerNo : kAnswerOk;
  Command1->setFocus();
}

void Form08::Command1_Click() {
  state_.messageAnswer = state_.messageKind == kMessageQuestion ? kAnswerYes : kAnswerOk;
  accept();
}

void Form08::Command2_Click() {
  state_.messageAnswer = kAnswerNo;
  done(QDialog::Rejected);
}

void Form08::reject() {
  state_.messageAnswer = state_.messageKind == kMessageQuestion ? kAnswerNo : kAnswerOk;
  QDialog::reject();
}

void Form08::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && Command2->isVisible()) {
    Command2->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool Form08::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txt_title && event->type() == QEvent::FocusIn) {
    Command1->setFocus();
  } else if ((watched == lab_title || watched == txt_title->viewport()) &&
             event->type() == QEvent::MouseButtonRelease) {
    copyToClipboard();
  }
  return QDialog::eventFilter(watched, event);
}

void Form08::copyToClipboard() {
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  clipboard->setText(clipboardText(BreakLongWords(state_.dialogText)));
}

int ShowMessageBox(const std::string& text, int kind, QWidget* parent) {
  DialogState& state = AppDialogState();
  Form08 box(state, parent);
  state.dialogText = text;
  state.messageKind = kind;
  box.prepare_display();
  box.exec();
  return state.messageAnswer;
}

}  // namespace halvren
