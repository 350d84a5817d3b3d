// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The buffer view of the main window: the FLASH and EEPROM grids with their scroll bars,
// the configuration word values (the third only on models that have one), the four user
// ID values, the in-place cell editor, Clear Buffer and the
// mouse wheel. The controls are children of the main window, named as the window knows
// them; the window places them.
#include <QObject>
#include <cstdint>
#include <string>

#include "buffer/memory_buffer.h"
#include "platform/ui_host.h"

class QLabel;
class QLineEdit;
class QScrollBar;
class QWidget;

namespace halvren {

class MemoryGrid;

// Scroll bar maximum for a memory of `size` cells shown `rows` rows of `columns` cells at
// a time: the first row that still shows the last row of cells. With eight rows of
// eight, for a multiple of 8 of at least 64 cells that is size / 8 - 8; smaller memories
// give 0, and a last partial row is reachable too.
int ScrollMaximum(std::int32_t size, int rows = 8, int columns = 8);

// The text of grid row `row` of `columns` cells: FLASH "000010:" and " 3FFF" a word,
// EEPROM "0010:" and " FF" a byte. Cells beyond the memory's end are left out; a row
// wholly beyond it is empty.
std::string FlashRowText(const MemoryBuffer& buffer, int row, int columns = 8);
std::string EepromRowText(const MemoryBuffer& buffer, int row, int columns = 8);

class BufferView : public QObject {
  Q_OBJECT

 public:
  enum EditTarget : std::int32_t { kEditFlash = 1, kEditEeprom = 2, kEditConfig = 3, kEditUserId = 4 };

  // `host` is the main window: the scroll bars redraw through its updatedisplay, Clear
  // Buffer locks it and empties its loaded-file label and status line, and a stored
  // edit empties the loaded-file label.
  BufferView(QWidget* window, MemoryBuffer& buffer, UiHost& host);

  // Redraws both grids and the configuration values from the buffer.
  void redraw();
  // The Clear Buffer command.
  void ClearBuffer();
  // A wheel turn over the main window; only the sign of the rotation counts.
  void MouseWheel(int rotation);
  // A click on the window background: the wheel goes back to FLASH.
  void backgroundClicked();
  // Scrolls the FLASH grid so that the row holding this word is the top one (or as near
  // as the end of the memory lets it come).
  void showFlashWord(std::int32_t address);

  std::int32_t wheelTarget = 0;  // 0 none, 1 the FLASH bar, 2 the EEPROM bar
  bool editPending = false;
  std::int32_t editTarget = kEditFlash;
  std::int32_t editAddress = 0;

  MemoryGrid* flashGrid;
  MemoryGrid* eepromGrid;
  QScrollBar* flashScrollBar;
  QScrollBar* eepromScrollBar;
  QLabel* flashCaption;         // "FLASH Memory"
  QLabel* eepromCaption;         // "EEPROM Memory"
  QLabel* configCaptions[3];  // "Config. Word (8007h)", "(8008h)", "(8009h)"
  QLabel* configLabels[3];    // the configuration word values
  QLabel* userIdCaption;      // "User IDs"
  QLabel* userIdLabels[kUserIdCount];  // the user ID words at 8000h-8003h
  QLineEdit* cellEditor;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void gridRightReleased(EditTarget target, int xTwips, int yTwips);
  void gridFocused(EditTarget target);
  // Opens the editor over a word's field: configuration word item 0-2 or user ID 0-3.
  void openWordEditor(EditTarget target, int item);
  void editorEnter();
  void closeEditor();
  QScrollBar* barOf(std::int32_t target) const;
  // A grid holds another number of rows or cells a row: its bar's range and page follow,
  // the top row keeping its first cell.
  void fitBar(MemoryGrid* grid, QScrollBar* bar, std::int32_t size, int& columnsShown);

  MemoryBuffer& buffer_;
  UiHost& host_;
  bool closing_ = false;
  int flashColumns_ = 8;  // the cells a row the bars' values count in
  int eepromColumns_ = 8;  // the editor is being closed: its focus loss is expected
};

}  // namespace halvren
