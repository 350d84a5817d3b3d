#include "ui/input_box.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "app/startup.h"
#include "ui/dialog_fonts.h"
#include "ui/dialog_text.h"
#include "ui/theme_paint.h"
#include "ui/theme_state.h"
#include "ui/twips.h"

namespace halvren {
namespace {

// Designed measures, twips.
constexpr int kClientWidth = 4695;
constexpr int kClientHeight = 1335;
constexpr int kLabelLeft = 120;
constexpr int kLabelTop = 120;
constexpr int kLabelWidth = 4455;
constexpr int kLabelOneLineHeight = 315;
constexpr int kLabelExtra = 60;
constexpr int kGap = 105;
constexpr int kEntryLeft = 180;
constexpr int kEntryTop = 540;
constexpr int kEntryWidth = 4335;
constexpr int kEntryHeight = 315;
constexpr int kCancelLeft = 2760;
constexpr int kOkLeft = 3660;
constexpr int kButtonTop = 960;
constexpr int kButtonWidth = 855;
constexpr int kButtonHeight = 315;

}  // namespace

Form07::Form07(DialogState& state, QWidget* parent) : QDialog(parent), state_(state) {
  setObjectName(QStringLiteral("Form07"));
  setWindowTitle(QString::fromLatin1(kAppTitle));
  const auto px = [this](int twips) { return twipsToPixels(twips, this); };

  lab_title = new QLabel(this);
  lab_title->setObjectName(QStringLiteral("lab_title"));
  lab_title->setTextFormat(Qt::PlainText);
  lab_title->setWordWrap(true);
  lab_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lab_title->setFont(dialogTextFont());
  lab_title->setGeometry(px(kLabelLeft), px(kLabelTop), px(kLabelWidth), px(kLabelOneLineHeight));

  txt_input = new QLineEdit(this);
  txt_input->setObjectName(QStringLiteral("txt_input"));
  txt_input->setFont(dialogTextFont());
  txt_input->setGeometry(px(kEntryLeft), px(kEntryTop), px(kEntryWidth), px(kEntryHeight));

  Command2 = new QPushButton(QStringLiteral("Cancel"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command1 = new QPushButton(QStringLiteral("OK"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  for (QPushButton* button : {Command2, Command1}) {
    button->setFont(dialogButtonFont());
    button->resize(px(kButtonWidth), px(kButtonHeight));
  }
  Command2->move(px(kCancelLeft), px(kButtonTop));
  Command1->move(px(kOkLeft), px(kButtonTop));
  Command1->setDefault(true);
  setTabOrder(txt_input, Command2);
  setTabOrder(Command2, Command1);
  connect(Command1, &QPushButton::clicked, this, &Form07::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &Form07::Command2_Click);

  setFixedSize(px(kClientWidth), px(kClientHeight));
  txt_input->setFocus();
  settheme();
}

void Form07::settheme() {
  const ThemePalette& palette = AppTheme().palette;
  PaintWindowBack(this, palette.panelBack);
  PaintElement(lab_title, palette.infoBack, palette.infoText);
  txt_input->selectAll();
  PaintElement(txt_input, palette.fieldBack, palette.fieldText);
}

void Form07::prepare_display() {
  const auto px = [this](int twips) { return twipsToPixels(twips, this); };
  bottomGap = height() - Command1->y();

  lab_title->setText(displayText(state_.dialogText));
  const int labelWidth = px(kLabelWidth);
  // Never below the designed one-line height, whatever the face measures.
  const int labelHeight =
      std::max(lab_title->heightForWidth(labelWidth) + px(kLabelExtra), px(kLabelOneLineHeight));
  lab_title->setGeometry(px(kLabelLeft), px(kLabelTop), labelWidth, labelHeight);

  const int entryTop = lab_title->y() + labelHeight + px(kGap);
  txt_input->move(txt_input->x(), entryTop);
  const int buttonTop = entryTop + px(kEntryHeight) + px(kGap);
  Command1->move(Command1->x(), buttonTop);
  Command2->move(Command2->x(), buttonTop);
  setFixedSize(width(), buttonTop + bottomGap);

  txt_input->setText(QString::fromStdString(state_.inputValue));
  txt_input->selectAll();
  txt_input->setAlignment(Qt::AlignHCenter);
  txt_input->setFocus();
}

void Form07::Command1_Click() {
  state_.inputValue = txt_input->text().toStdString();
  accept();
}

void Form07::Command2_Click() {
  state_.inputValue.clear();
  reject();
}

void Form07::keyPressEvent(QKeyEvent* event) {
  // Esc is "Cancel"; the close control (reject alone) leaves the default in place.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    Command2->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

std::string AskTextBox(const std::string& prompt, const std::string& defaultText, QWidget* parent) {
  DialogState& state = AppDialogState();
  Form07 box(state, parent);
  state.dialogText = prompt;
  state.inputValue = defaultText;
  box.prepare_display();
  box.exec();
  return state.inputValue;
}

}  // namespace halvren
