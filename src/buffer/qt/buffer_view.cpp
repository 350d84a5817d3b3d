// SPDX-License-Identifier: GPL-3.0-or-later
#include "buffer/qt/buffer_view.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWidget>
#include <algorithm>

#include "buffer/hex_text.h"
#include "buffer/qt/memory_grid.h"
#include "platform/ascii_case.h"

namespace halvren {
namespace {

// "Config. Word (2007h)": the address of configuration word item (0 to 2) in the map.
QString configCaption(const MemoryMap& map, int item) {
  // QString::arg pads to four digits with zeros in base 16: configWord 2007h and item 1 give
  // "Config. Word (2008h)". Letters come out lower case, unlike hex4.
  return QStringLiteral("Config. Word (%1h)").arg(map.configWord + item, 4, 16, QLatin1Char('0'));
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

// The range stays 0 to 0 until fitBar or ClearBuffer sets a maximum, and the page step of 8 holds
// until fitBar sets it to the grid's row count. A strong focus policy lets the bar take focus, and
// that focus is what picks the bar the wheel moves.
void setUpBar(QScrollBar* bar, const char* name) {
  bar->setObjectName(QString::fromLatin1(name));
  bar->setRange(0, 0);
  bar->setSingleStep(1);
  bar->setPageStep(8);
  bar->setFocusPolicy(Qt::StrongFocus);
}

template <typename Cell>
std::string rowText(const std::vector<std::int32_t>& cells, std::int32_t size, int row, int columns,
                    std::string address, Cell cellText) {
  // The first cell of the row is computed in 64 bits. A negative row, or one starting at or past
  // size, gives an empty string, and the last row may be partial because the loop is bounded by
  // both size and the array length.
  const std::int64_t first = static_cast<std::int64_t>(row) * columns;
  if (row < 0 || first >= size) return {};
  std::string text = address + ": ";
  for (std::int64_t i = first; i < first + columns && i < size && i < static_cast<std::int64_t>(cells.size());
       ++i) {
    text += " " + cellText(cells[static_cast<std::size_t>(i)]);
  }
  return text;
}

}  // namespace

int ScrollMaximum(std::int32_t size, int rows, int columns) {
  if (size <= 0 || columns < 1) return 0;
  // Rows needed, rounded up: 100 cells in 8 columns need 13 rows, so with 5 rows visible the
  // maximum is 8. Clamped at 0 when everything fits.
  const std::int64_t all = (static_cast<std::int64_t>(size) + columns - 1) / columns;
  // The bars hold 16-bit values.
  return static_cast<int>(std::clamp<std::int64_t>(all - rows, 0, 32767));
}

std::string FlashRowText(const MemoryBuffer& buffer, int row, int columns) {
  // The address column gives the row's first word address in six digits and each cell in four.
  return rowText(buffer.flash, buffer.flashSize, row, columns, hex6(row * columns), hex4);
}

std::string EepromRowText(const MemoryBuffer& buffer, int row, int columns) {
  return rowText(buffer.eeprom, buffer.eepromSize, row, columns, hex4(row * columns), hex2);
}

// Every widget is created as a child of window, and window is also this object's QObject parent.
BufferView::BufferView(QWidget* window, MemoryBuffer& buffer, UiHost& host)
    : QObject(window), buffer_(buffer), host_(host) {
  flashCaption = makeLabel(window, "Label3", QStringLiteral("FLASH Memory"));
  eepromCaption = makeLabel(window, "Label4", QStringLiteral("EEPROM Memory"));
  const QString gridTip = QStringLiteral("Right click on the location to edit its value!");
  flashGrid = new MemoryGrid(8, 5, window);
  flashGrid->setObjectName(QStringLiteral("tabla_flash"));
  flashGrid->setToolTip(gridTip);
  eepromGrid = new MemoryGrid(6, 3, window);
  eepromGrid->setObjectName(QStringLiteral("tabla_eeprom"));
  eepromGrid->setToolTip(gridTip);
  flashScrollBar = new QScrollBar(Qt::Vertical, window);
  setUpBar(flashScrollBar, "scrl1");
  eepromScrollBar = new QScrollBar(Qt::Vertical, window);
  setUpBar(eepromScrollBar, "scrl2");

  // A word's value field: sunken, the grid's font, a click opens the editor over it.
  const auto wordField = [this, window](const char* name, int index) {
    QLabel* field = makeLabel(window, name, QString());
    field->setProperty("index", index);
    field->setFont(MemoryGrid::gridFont());
    field->setAlignment(Qt::AlignCenter);
    field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    field->setAutoFillBackground(true);
    field->setToolTip(QStringLiteral("Click to edit!"));
    field->setCursor(Qt::PointingHandCursor);
    field->installEventFilter(this);
    return field;
  };
  // All three configuration fields are always created; redraw hides the ones the model does not
  // use.
  for (int k = 0; k < 3; ++k) {
    configCaptions[k] = makeLabel(window, "lfix", configCaption(buffer_.map, k));
    configCaptions[k]->setProperty("index", k);
    configCaptions[k]->setAlignment(Qt::AlignCenter);
    configLabels[k] = wordField("label_conf", k);
  }
  userIdCaption = makeLabel(window, "lids", QStringLiteral("User IDs"));
  userIdCaption->setAlignment(Qt::AlignCenter);
  for (int k = 0; k < kUserIdCount; ++k) {
    userIdLabels[k] = wordField("label_id", k);
  }

  cellEditor = new QLineEdit(window);
  cellEditor->setObjectName(QStringLiteral("unosbox"));
  cellEditor->setFont(MemoryGrid::gridFont());
  cellEditor->setAlignment(Qt::AlignCenter);
  cellEditor->setTextMargins(0, 0, 0, 0);
  cellEditor->setContentsMargins(0, 0, 0, 0);
  cellEditor->hide();
  // The filter on the editor handles Escape, Enter and loss of focus.
  cellEditor->installEventFilter(this);

  // The filter on the bars swallows their own wheel handling and records which bar holds the
  // focus.
  flashScrollBar->installEventFilter(this);
  eepromScrollBar->installEventFilter(this);

  // A scroll only asks the host to redisplay. redraw then reads the bar values again to choose the
  // first row.
  connect(flashScrollBar, &QScrollBar::valueChanged, this, [this] { host_.updatedisplay(); });
  connect(eepromScrollBar, &QScrollBar::valueChanged, this, [this] { host_.updatedisplay(); });
  // A resize can change the rows and columns shown, so the bar's page step, maximum and position
  // are refitted before redisplay.
  connect(flashGrid, &MemoryGrid::resized, this, [this] {
    fitBar(flashGrid, flashScrollBar, buffer_.flashSize, flashColumns_);
    host_.updatedisplay();
  });
  connect(eepromGrid, &MemoryGrid::resized, this, [this] {
    fitBar(eepromGrid, eepromScrollBar, buffer_.eepromSize, eepromColumns_);
    host_.updatedisplay();
  });
  connect(flashGrid, &MemoryGrid::rightReleased, this,
          [this](int x, int y) { gridRightReleased(kEditFlash, x, y); });
  connect(eepromGrid, &MemoryGrid::rightReleased, this,
          [this](int x, int y) { gridRightReleased(kEditEeprom, x, y); });
  connect(flashGrid, &MemoryGrid::focusReceived, this, [this] { gridFocused(kEditFlash); });
  connect(eepromGrid, &MemoryGrid::focusReceived, this, [this] { gridFocused(kEditEeprom); });
  // The wheel scrolls the grid under the pointer.
  connect(flashGrid, &MemoryGrid::hovered, this, [this] {
    // wheelTarget 2 means the EEPROM bar holds the focus. Hovering the FLASH grid moves the focus
    // to the FLASH bar, and its FocusIn sets wheelTarget to 1.
    if (wheelTarget == 2) flashScrollBar->setFocus(Qt::OtherFocusReason);
  });
  connect(eepromGrid, &MemoryGrid::hovered, this, [this] {
    if (wheelTarget == 1) eepromScrollBar->setFocus(Qt::OtherFocusReason);
  });
}

void BufferView::redraw() {
  QStringList flashRows;
  // A memory of size 0 or less shows no rows at all, not even the one array element that
  // resetBuffer keeps.
  if (buffer_.flashSize > 0) {
    for (int r = 0; r < flashGrid->rowCount(); ++r) {
      flashRows << QString::fromStdString(FlashRowText(buffer_, flashScrollBar->value() + r, flashColumns_));
    }
  }
  flashGrid->setRows(flashRows);
  QStringList eepromRows;
  if (buffer_.eepromSize > 0) {
    for (int r = 0; r < eepromGrid->rowCount(); ++r) {
      eepromRows << QString::fromStdString(EepromRowText(buffer_, eepromScrollBar->value() + r, eepromColumns_));
    }
  }
  eepromGrid->setRows(eepromRows);
  // The captions and tooltips name the active model's own addresses.
  const MemoryMap& map = buffer_.map;
  for (std::size_t k = 0; k < 3; ++k) {
    // Items 1 to 3 of config feed the three fields; the text is set even for fields hidden below.
    configLabels[k]->setText(QString::fromStdString(hex4(buffer_.config[k + 1])));
    configCaptions[k]->setText(configCaption(map, static_cast<int>(k)));
  }
  const int words = configWordsInUse(buffer_);
  // Item 0 is always shown, and items 1 and 2 only when the model uses more than 1 or 2 words: a
  // two-word model shows item 1 and hides item 2.
  for (int k = 1; k < 3; ++k) {
    configCaptions[k]->setVisible(words > k);
    configLabels[k]->setVisible(words > k);
  }
  for (std::size_t k = 0; k < kUserIdCount; ++k) {
    userIdLabels[k]->setText(QString::fromStdString(hex4(buffer_.userId[k])));
    userIdLabels[k]->setToolTip(QStringLiteral("User ID %1h\nClick to edit!")
                                    .arg(map.userIdWord + static_cast<int>(k), 4, 16, QLatin1Char('0')));
  }
}

void BufferView::ClearBuffer() {
  // Every maximum is set to 0 first, so a memory of size 0 or less keeps a bar with no range. The
  // host is disabled while the buffer and the bars change.
  host_.disable();
  resetBuffer(buffer_);
  flashScrollBar->setMaximum(0);
  eepromScrollBar->setMaximum(0);
  if (buffer_.flashSize > 0)
    flashScrollBar->setMaximum(ScrollMaximum(buffer_.flashSize, flashGrid->rowCount(), flashColumns_));
  if (buffer_.eepromSize > 0)
    eepromScrollBar->setMaximum(ScrollMaximum(buffer_.eepromSize, eepromGrid->rowCount(), eepromColumns_));
  host_.updatedisplay();
  host_.setLoadedFileLabel("");
  host_.setStatus("");
  host_.enable();
  // The EEPROM bar is focused first and the FLASH bar last, so the FLASH bar ends up with the
  // focus.
  eepromScrollBar->setFocus(Qt::OtherFocusReason);
  flashScrollBar->setFocus(Qt::OtherFocusReason);
  // Without an active window no focus event arrives; the wheel still starts on FLASH.
  wheelTarget = 1;
}

void BufferView::MouseWheel(int rotation) {
  // Any wheelTarget other than 1 or 2 leaves the wheel without effect.
  if (wheelTarget != 1 && wheelTarget != 2) return;
  QScrollBar* bar = wheelTarget == 1 ? flashScrollBar : eepromScrollBar;
  // A negative rotation moves 3 rows down; the value is then kept inside the bar's range.
  int value = rotation < 0 ? bar->value() + 3 : bar->value() - 3;
  value = std::min(value, bar->maximum());
  value = std::max(value, bar->minimum());
  bar->setValue(value);
}

void BufferView::backgroundClicked() { flashScrollBar->setFocus(Qt::MouseFocusReason); }

void BufferView::showFlashWord(std::int32_t address) {
  // Scrolls to the row holding the word: address 123h with 8 columns is row 36, held at the
  // maximum so the last page stays full.
  flashScrollBar->setValue(std::clamp(address / flashColumns_, 0, flashScrollBar->maximum()));
  flashScrollBar->setFocus(Qt::ShortcutFocusReason);
}

void BufferView::fitBar(MemoryGrid* grid, QScrollBar* bar, std::int32_t size, int& columnsShown) {
  // The first visible cell is taken with the old column count before columnsShown changes, so the
  // same cell stays in the top row: value 10 with 8 columns is cell 80, which becomes value 16
  // with 5 columns.
  const std::int64_t firstCell = static_cast<std::int64_t>(bar->value()) * columnsShown;
  columnsShown = grid->columns();
  // Signals are blocked so these changes do not set off a redisplay halfway; the caller redisplays
  // afterwards.
  const QSignalBlocker quiet(bar);
  bar->setPageStep(grid->rowCount());
  bar->setMaximum(size > 0 ? ScrollMaximum(size, grid->rowCount(), columnsShown) : 0);
  bar->setValue(static_cast<int>(std::min<std::int64_t>(firstCell / columnsShown, bar->maximum())));
}

QScrollBar* BufferView::barOf(std::int32_t target) const {
  // Configuration and user ID edits hand the focus back to the FLASH bar; any other target gives
  // null.
  if (target == kEditFlash || target == kEditConfig || target == kEditUserId) return flashScrollBar;
  if (target == kEditEeprom) return eepromScrollBar;
  return nullptr;
}

void BufferView::gridRightReleased(EditTarget target, int xTwips, int yTwips) {
  MemoryGrid* grid = target == kEditFlash ? flashGrid : eepromGrid;
  const GridHit hit = grid->hitTest(xTwips, yTwips);
  if (!hit.valid()) return;
  const QScrollBar* bar = barOf(target);
  // The cell under the click, counted from the bar's top row: with top row 10, hit row 2, column 3
  // and 8 columns the address is 99.
  const std::int64_t address = (static_cast<std::int64_t>(bar->value()) + hit.row) * grid->columns() + hit.column;
  const std::int32_t size = target == kEditFlash ? buffer_.flashSize : buffer_.eepromSize;
  // The comparison runs in 64 bits, so a size of 0 gives -1 and rejects every click; cells in the
  // blank tail of the last row are rejected as well.
  if (address > static_cast<std::int64_t>(size) - 1) return;

  const int margin = grid->marginPixels();
  // Grid measures are in twips and are converted to pixels to place the editor over the clicked
  // cell.
  const int left = grid->x() + margin + grid->toPixels(grid->addressColumnTwips() + hit.column * grid->cellWidthTwips());
  const int top = grid->y() + margin + grid->toPixels(hit.row * MemoryGrid::kRowHeightTwips);
  // Exactly over the cell: a framed field would be taller than the row and cover the
  // row above, or the caption above the first row.
  cellEditor->setFrame(false);
  cellEditor->setGeometry(left, top, grid->toPixels(grid->cellWidthTwips()),
                          grid->toPixels(MemoryGrid::kRowHeightTwips));
  cellEditor->clear();
  // Four digits for a 14-bit FLASH word, two for an EEPROM byte.
  cellEditor->setMaxLength(target == kEditFlash ? 4 : 2);
  editTarget = target;
  editAddress = static_cast<std::int32_t>(address);
  // Set before focusing, so that gridFocused, whether reached through focusReceived or called
  // directly, opens the editor exactly once.
  editPending = true;
  // The editor opens when the grid takes the focus; a right click does not move the
  // focus here, so the grid is given it.
  if (grid->hasFocus()) {
    gridFocused(target);
  } else {
    grid->setFocus(Qt::MouseFocusReason);
    // When the focus event did arrive, gridFocused has already cleared editPending and this call
    // is skipped.
    if (editPending) gridFocused(target);  // no focus event without an active window
  }
}

void BufferView::gridFocused(EditTarget target) {
  // Focusing the bar sets wheelTarget through the FocusIn filter; only after that does the editor
  // take the focus when an edit is pending.
  barOf(target)->setFocus(Qt::OtherFocusReason);
  if (!editPending) return;
  editPending = false;
  cellEditor->show();
  cellEditor->raise();
  cellEditor->setFocus(Qt::OtherFocusReason);
}

void BufferView::openWordEditor(EditTarget target, int item) {
  // Configuration items are stored from index 1, user IDs from index 0, which matches the checks
  // in editorEnter.
  editAddress = target == kEditConfig ? item + 1 : item;
  cellEditor->setFrame(true);
  // The framed editor takes the exact geometry of the clicked value field.
  cellEditor->setGeometry((target == kEditConfig ? configLabels[item] : userIdLabels[item])->geometry());
  cellEditor->clear();
  cellEditor->setMaxLength(4);
  cellEditor->show();
  cellEditor->raise();
  cellEditor->setFocus(Qt::MouseFocusReason);
  editTarget = target;
}

void BufferView::closeEditor() {
  // closing_ marks the focus loss caused by hiding the editor, so the FocusOut branch of
  // eventFilter does not call closeEditor a second time.
  closing_ = true;
  cellEditor->hide();
  barOf(editTarget)->setFocus(Qt::OtherFocusReason);
  closing_ = false;
}

void BufferView::editorEnter() {
  const QString text = cellEditor->text();
  if (!text.isEmpty()) {
    // Padded on the left with three zeros, keeping the last four: "A" becomes "000A" (10), and
    // "AB" for EEPROM becomes "00AB" (171). Lower-case input is upper-cased first, because
    // parseHex4 takes upper case only.
    const std::string typed = "000" + AsciiUpper(text.toStdString());
    const std::string padded = typed.substr(typed.size() - 4);
    const std::int32_t value = parseHex4(padded);
    // FFh for EEPROM, 3FFFh for the rest: typing 4000 into a FLASH cell fails this check, so the
    // editor closes and nothing is stored.
    const std::int32_t limit = editTarget == kEditEeprom ? kErasedEepromByte : kErasedFlashWord;
    if (value >= 0 && value <= limit) {
      closeEditor();
      const auto index = static_cast<std::size_t>(editAddress);
      bool stored = false;
      // The address is checked against both the model's size and the array length before anything
      // is written.
      if (editTarget == kEditFlash && editAddress >= 0 && editAddress < buffer_.flashSize && index < buffer_.flash.size()) {
        buffer_.flash[index] = value;
        stored = true;
      } else if (editTarget == kEditEeprom && editAddress >= 0 && editAddress < buffer_.eepromSize &&
                 index < buffer_.eeprom.size()) {
        buffer_.eeprom[index] = value;
        stored = true;
      } else if (editTarget == kEditConfig && editAddress >= 1 && editAddress <= configWordsInUse(buffer_)) {
        buffer_.config[index] = value;
        stored = true;
      } else if (editTarget == kEditUserId && editAddress >= 0 && editAddress < kUserIdCount) {
        buffer_.userId[index] = value;
        stored = true;
      }
      // Only a value actually stored triggers a redisplay and clears the loaded file label.
      if (stored) {
        host_.updatedisplay();
        // The buffer no longer matches the file it came from.
        host_.setLoadedFileLabel("");
      }
      return;
    }
  }
  // Empty, non-hex or too-large input closes the editor and changes nothing.
  closeEditor();
}

bool BufferView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cellEditor) {
    // Only Escape and Enter are consumed; every other key passes through to the line edit for
    // normal typing.
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Escape) {
        closeEditor();
        return true;
      }
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        editorEnter();
        return true;
      }
    } else if (event->type() == QEvent::FocusOut && cellEditor->isVisible() && !closing_) {
      // Another application (or window) taking over keeps the edit; the focus comes
      // back to it with the window. A click elsewhere in this window closes it.
      if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) closeEditor();
    }
    return false;
  }
  // The wheel hook moves the bars (MouseWheel); their own wheel handling would
  // move them a second time, and on with the wheel switched off.
  if (event->type() == QEvent::Wheel && (watched == flashScrollBar || watched == eepromScrollBar)) return true;
  // FocusIn on a bar records which memory the wheel moves, 1 for FLASH and 2 for EEPROM; the event
  // is not consumed, so the bar still takes the focus.
  if (event->type() == QEvent::FocusIn) {
    if (watched == flashScrollBar) wheelTarget = 1;
    if (watched == eepromScrollBar) wheelTarget = 2;
    return false;
  }
  // A left-button release on a configuration or user ID field opens the framed editor over it and
  // consumes the event.
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    for (int k = 0; k < 3; ++k) {
      if (watched == configLabels[k]) {
        openWordEditor(kEditConfig, k);
        return true;
      }
    }
    for (int k = 0; k < kUserIdCount; ++k) {
      if (watched == userIdLabels[k]) {
        openWordEditor(kEditUserId, k);
        return true;
      }
    }
  }
  return false;
}

}  // namespace halvren
