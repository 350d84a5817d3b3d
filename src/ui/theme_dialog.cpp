// SPDX-License-Identifier: GPL-3.0-or-later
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
// For 46 names the 23rd row starts at 120 + 300 × 22 = 6720 twips and ends at 6975, above the
// buttons at 7080.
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

// Builds one boxed, clickable label per name in ThemeDialogOrder; its text is the theme name
// itself, later matched against currentTheme and written to the settings.
ThemeDialog::ThemeDialog(ThemeState& theme, SettingsStore& store, std::function<void()> mainWindowSettheme, QWidget* parent)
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
    // Even indices go left and odd ones right, two per row: index 5 lands in row 2, right column,
    // at top 120 + 300 × 2 = 720.
    const int row = static_cast<int>(i) / 2;
    const int left = i % 2 == 0 ? kLeftColumn : kRightColumn;
    entry->setGeometry(px(left), px(kFirstRowTop + kRowPitch * row), px(kEntryWidth), px(kEntryHeight));
    entry->setCursor(Qt::PointingHandCursor);
    entry->installEventFilter(this);
    themeEntries.push_back(entry);
  }

  cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  cancelButton->setObjectName(QStringLiteral("Command2"));
  selectButton = new QPushButton(QStringLiteral("Select"), this);
  selectButton->setObjectName(QStringLiteral("Command1"));
  for (QPushButton* button : {cancelButton, selectButton}) {
    button->setFont(dialogButtonFont());
    button->resize(px(kButtonWidth), px(kButtonHeight));
  }
  cancelButton->move(px(kCancelLeft), px(kButtonTop));
  selectButton->move(px(kSelectLeft), px(kButtonTop));
  selectButton->setDefault(true);
  connect(selectButton, &QPushButton::clicked, this, &ThemeDialog::selectClicked);
  connect(cancelButton, &QPushButton::clicked, this, &ThemeDialog::cancelClicked);
  setFixedSize(px(kClientWidth), px(kClientHeight));

  settheme();
  // Taken after settheme and before any click, so Cancel can return to it.
  themeAtOpen = theme_.currentTheme;
  HighlightCurrentTheme();
}

void ThemeDialog::settheme() { PaintWindowBack(this, theme_.palette.windowBack); }

// The match is exact text; with no match, selected stays -1 and every entry is painted as a field,
// and with duplicate names the last match wins.
void ThemeDialog::HighlightCurrentTheme() {
  const QString current = QString::fromStdString(theme_.currentTheme);
  int selected = -1;
  for (std::size_t i = 0; i < themeEntries.size(); ++i) {
    if (themeEntries[i]->text() == current) selected = static_cast<int>(i);
  }
  HighlightEntries(std::vector<QWidget*>(themeEntries.begin(), themeEntries.end()), selected, theme_.palette);
}

// A click takes effect at once: the name is stored, LoadTheme rebuilds the palette from theme and
// store, then this dialog, the highlight and, when a callback was given, the main window are
// repainted.
void ThemeDialog::themeClicked(int index) {
  theme_.currentTheme = themeEntries[static_cast<std::size_t>(index)]->text().toStdString();
  store_.WriteTextSetting(kColorThemeSetting, theme_.currentTheme);
  LoadTheme(theme_, store_);
  settheme();
  HighlightCurrentTheme();
  if (mainWindowSettheme_) mainWindowSettheme_();
}

// Hides the dialog and lets pending events run before the main window repaints, then stores and
// reloads the theme as a click does.
void ThemeDialog::storeAndRepaintMainWindow() {
  hide();
  QApplication::processEvents();
  store_.WriteTextSetting(kColorThemeSetting, theme_.currentTheme);
  LoadTheme(theme_, store_);
  if (mainWindowSettheme_) mainWindowSettheme_();
}

void ThemeDialog::selectClicked() {
  storeAndRepaintMainWindow();
  accept();
}

// Restoring before storing brings the setting and the main window back after any number of
// previews; done skips reject.
void ThemeDialog::cancelClicked() {
  theme_.currentTheme = themeAtOpen;
  storeAndRepaintMainWindow();
  done(QDialog::Rejected);
}

void ThemeDialog::keyPressEvent(QKeyEvent* event) {
  // Esc is "Cancel"; the close control alone (reject) changes nothing.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    cancelButton->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Only a left-button release on an entry is consumed (true); everything else goes on to QDialog.
bool ThemeDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    for (std::size_t i = 0; i < themeEntries.size(); ++i) {
      if (watched == themeEntries[i]) {
        themeClicked(static_cast<int>(i));
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The result of exec is unused, because clicks, Select and Cancel have already applied their
// effect.
void ShowThemeDialog(ThemeState& theme, SettingsStore& store, std::function<void()> mainWindowSettheme, QWidget* parent) {
  ThemeDialog dialog(theme, store, std::move(mainWindowSettheme), parent);
  dialog.exec();
}

}  // namespace halvren
