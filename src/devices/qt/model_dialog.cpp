// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/qt/model_dialog.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "devices/model_restore.h"
#include "devices/programming_voltage.h"
#include "ui/theme_paint.h"
#include "ui/twips.h"

namespace halvren {
namespace {

// All the sizes below are in twips, which px converts to pixels. 70 fixed entries in two columns
// make 35 rows that are visible without scrolling.
constexpr int kFixedEntries = 70;  // entries with a fixed place; further models follow below
constexpr int kVisibleRows = kFixedEntries / 2;
constexpr int kEntryWidth = 2115, kEntryHeight = 255;
constexpr int kColumnLeft[2] = {120, 2340};
constexpr int kFirstRowTop = 120, kRowPitch = 240;
constexpr int kButtonWidth = 1035, kButtonHeight = 375;
constexpr int kCancelLeft = 1200, kSelectLeft = 2340;
constexpr int kButtonsBelowLastEntry = 360;
constexpr int kBottomGap = kButtonHeight + 120;  // below the buttons' top edge
constexpr int kClientWidth = 4575;

// Row 2, for example, starts at 120 + 2 × 240 = 600 twips.
int rowTop(int row) { return kFirstRowTop + kRowPitch * row; }

}  // namespace

ModelDialog::ModelDialog(const DeviceTable& table, ActiveModel& model, MemoryBuffer& buffer, SettingsStore& settings,
                         const ThemePalette& palette, QWidget* parent)
    : QDialog(parent), table_(table), model_(model), buffer_(buffer), settings_(settings), palette_(palette) {
  setObjectName(QStringLiteral("Form5"));
  setWindowTitle(QStringLiteral("Select Microcontroller"));
  const auto px = [this](int twips) { return twipsToPixels(twips, this); };

  const int count = table.count();
  // Rows round up, with at least one so an empty table still sizes the list: 71 models give 36
  // rows, which is more than 35, so the scroll bar is switched on.
  const int rows = std::max(1, (count + 1) / 2);
  const int shownRows = std::min(rows, kVisibleRows);

  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The bar is fixed on or off so that the barWidth added to the widths below matches what is
  // shown.
  scroll_->setVerticalScrollBarPolicy(rows > kVisibleRows ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  auto* list = new QWidget;
  list->setObjectName(QStringLiteral("opcija_list"));
  for (int k = 1; k <= count; ++k) {
    const DeviceModel& m = table.model(k);
    auto* entry = new QLabel(QString::fromStdString(m.name), list);
    entry->setObjectName(QStringLiteral("opcija"));
    entry->setProperty("index", k);
    entry->setAlignment(Qt::AlignCenter);
    entry->setFrameStyle(QFrame::Box | QFrame::Plain);
    const VoltageReading vpp = ReadProgrammingVoltage(m.vppText);
    entry->setToolTip(QString::fromStdString("FLASH: " + m.flashText + ", EEPROM: " + m.eepromText + "\n" +
                                             (vpp.valid ? VoltageSummary(vpp.voltage) : "Vpp: 'vpp: " + m.vppText + "' unreadable")));
    // Odd k goes in the left column and even k in the right: k = 4 lands in row 1, right column.
    const int row = (k - 1) / 2;
    entry->setGeometry(px(kColumnLeft[(k - 1) % 2]), px(rowTop(row)), px(kEntryWidth), px(kEntryHeight));
    entry->installEventFilter(this);
    entries_.push_back(entry);
  }
  // The list is as tall as all rows; the scroll area below is only as tall as the shown rows.
  list->resize(px(kClientWidth), px(rowTop(rows - 1) + kEntryHeight + 60));
  scroll_->setWidget(list);
  const int barWidth = rows > kVisibleRows ? scroll_->verticalScrollBar()->sizeHint().width() : 0;
  const int lastShownTop = rowTop(shownRows - 1);
  scroll_->setGeometry(0, 0, px(kClientWidth) + barWidth, px(lastShownTop + kEntryHeight + 60));

  // The buttons sit below the last visible row, not the last row of the list.
  const int buttonTop = lastShownTop + kButtonsBelowLastEntry;
  cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancelButton_->setObjectName(QStringLiteral("Command2"));
  cancelButton_->setGeometry(px(kCancelLeft), px(buttonTop), px(kButtonWidth), px(kButtonHeight));
  selectButton_ = new QPushButton(QStringLiteral("Select"), this);
  selectButton_->setObjectName(QStringLiteral("Command1"));
  selectButton_->setGeometry(px(kSelectLeft), px(buttonTop), px(kButtonWidth), px(kButtonHeight));
  selectButton_->setDefault(true);
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
  connect(selectButton_, &QPushButton::clicked, this, &ModelDialog::selectClicked);
  setFixedSize(px(kClientWidth) + barWidth, px(buttonTop + kBottomGap));

  // choice_ is kept within 1..count, while modelAtOpening_ keeps the raw index, so an index out of
  // range counts as changed when Select is clicked.
  choice_ = std::clamp(model.index, 1, std::max(1, count));
  modelAtOpening_ = model.index;
  settheme();
  // entry() uses at(), so it is only called when there is at least one entry.
  if (count > 0) scroll_->ensureWidgetVisible(entry(choice_));
}

void ModelDialog::settheme() {
  PaintWindowBack(this, palette_.windowBack);
  scroll_->viewport()->setAutoFillBackground(false);
  scroll_->widget()->setAutoFillBackground(false);
  highlight();
}

void ModelDialog::highlight() {
  std::vector<QWidget*> entries(entries_.begin(), entries_.end());
  // choice_ is 1-based, while HighlightEntries takes a 0-based position.
  HighlightEntries(entries, choice_ - 1, palette_);
}

void ModelDialog::choose(int k) {
  choice_ = k;
  highlight();
}

void ModelDialog::selectClicked() {
  hide();
  // The model is switched only when the choice differs from the one at opening; the dialog is
  // hidden first.
  if (choice_ != modelAtOpening_) SelectModel(table_, model_, buffer_, settings_, choice_);
  accept();
}

bool ModelDialog::eventFilter(QObject* watched, QEvent* event) {
  const auto it = std::find(entries_.begin(), entries_.end(), watched);
  // Only the entry labels are handled here; any other object goes on to the base filter.
  if (it == entries_.end()) return QDialog::eventFilter(watched, event);
  const int k = static_cast<int>(it - entries_.begin()) + 1;
  // A left press only moves the highlight, and a left double click also selects. Returning true
  // keeps the label from handling the event itself.
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    choose(k);
    return true;
  }
  if (event->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    choose(k);
    selectClicked();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void ShowModelDialog(const DeviceTable& table, ActiveModel& model, MemoryBuffer& buffer, SettingsStore& settings,
                     const ThemePalette& palette, QWidget* parent) {
  ModelDialog dialog(table, model, buffer, settings, palette, parent);
  dialog.exec();
}

}  // namespace halvren
