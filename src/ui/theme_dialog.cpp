#include "ui/theme_dialog.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "ui/dialog_fonts.h"
#include "ui/theme_paint.h"
#include "ui/twips.h"

namespace halvren {
namespace {

// Designed measures, twips.
constexpr int kClientWidth = 4575;
constexpr int kClientHeight = 7515;
constexpr int kEntryWidth = 2115;
constexpr int kEntryHeight = 255;
constexpr int kLeftColumn = 120;
constexpr int kRightColumn = 2340;
constexpr int kFirstRowTop = 120;
constexpr int kRowPitch = 300;
constexpr int kButtonTop = 7080;
constexpr int kButtonWidth = 1035;
constexpr int kButtonHeight = 375;
constexpr int kCancelLeft = 2340;
constexpr int kSelectLeft = 3420;

}  // namespace

Form34::Form34(ThemeState& theme, SettingsStore& store, std::function<void()> mainWindowSettheme, QWidget* parent)
    : QDialog(parent), theme_(theme), store_(store), mainWindowSettheme_(std::move(mainWindowSettheme)) {
  setObjectName(QStringLiteral("Form34"));
  setWindowTitle(QStringLiteral("Change Color Theme"));
  const auto px = [this](int twips) { return twipsToPixels(twips, this); };

  const auto& names = ThemeDialogOrder();
  for (std::size_t i = 0; i < names.size(); ++i) {
    auto* entry = new QLabel(QString::fromUtf8(names[i].data(), static_cast<int>(names[i].size())), this);
    entry->setObjectName(QStringLiteral("opcija_%1").arg(i));
    entry->setTextFormat(Qt::PlainText);
    entry->setAlignment(Qt::AlignCenter);
    entry->setFrameShape(QFrame::Box);
    entry->setLineWidth(1);
    entry->setFont(dialogButtonFont());
    const int row = static_cast<int>(i) / 2;
    const int left = i % 2 == 0 ? kLeftColumn : kRightColumn;
    entry->setGeometry(px(left), px(kFirstRowTop + kRowPitch * row), px(kEntryWidth), px(kEntryHeight));
    entry->setCursor(Qt::PointingHandCursor);
    entry->installEventFilter(this);
    opcija.push_back(entry);
  }

  Command2 = new QPushButton(QStringLiteral("Cancel"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command1 = new QPushButton(QStringLiteral("Select"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  for (QPushButton* button : {Command2, Command1}) {
    button->setFont(dialogButtonFont());
    button->resize(px(kButtonWidth), px(kButtonHeight));
  }
  Command2->move(px(kCancelLeft), px(kButtonTop));
  Command1->move(px(kSelectLeft), px(kButtonTop));
  Command1->setDefault(true);
  connect(Command1, &QPushButton::clicked, this, &Form34::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &Form34::Command2_Click);
  setFixedSize(px(kClientWidth), px(kClientHeight));

  settheme();
  themeAtOpen = theme_.currentTheme;
  HighlightCurrentTheme();
}

void Form34::settheme() { PaintWindowBack(this, theme_.palette.windowBack); }

void Form34::HighlightCurrentTheme() {
  const QString current = QString::fromStdString(theme_.currentTheme);
  int selected = -1;
  for (std::size_t i = 0; i < opcija.size(); ++i) {
    if (opcija[i]->text() == current) selected = static_cast<int>(i);
  }
  HighlightEntries(std::vector<QWidget*>(opcija.begin(), opcija.end()), selected, theme_.palette);
}

void Form34::opcija_Click(int index) {
  theme_.currentTheme = opcija[static_cast<std::size_t>(index)]->text().toStdString();
  store_.WriteTextSetting(kColorThemeSetting, theme_.currentTheme);
  LoadTheme(theme_, store_);
  settheme();
  HighlightCurrentTheme();
  if (mainWindowSettheme_) mainWindowSettheme_();
}

void Form34::storeAndRepaintMainWindow() {
  hide();
  QApplication::processEvents();
  store_.WriteTextSetting(kColorThemeSetting, theme_.currentTheme);
  LoadTheme(theme_, store_);
  if (mainWindowSettheme_) mainWindowSettheme_();
}

void Form34::Command1_Click() {
  storeAndRepaintMainWindow();
  accept();
}

void Form34::Command2_Click() {
  theme_.currentTheme = themeAtOpen;
  storeAndRepaintMainWindow();
  done(QDialog::Rejected);
}

void Form34::keyPressEvent(QKeyEvent* event) {
  // Esc is "Cancel"; the close control alone (reject) changes nothing.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    Command2->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool Form34::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    for (std::size_t i = 0; i < opcija.size(); ++i) {
      if (watched == opcija[i]) {
        opcija_Click(static_cast<int>(i));
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void ShowThemeDialog(SettingsStore& store, std::function<void()> mainWindowSettheme, QWidget* parent) {
  Form34 dialog(AppTheme(), store, std::move(mainWindowSettheme), parent);
  dialog.exec();
}

}  // namespace halvren
