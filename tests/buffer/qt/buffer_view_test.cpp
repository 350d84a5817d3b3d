// SPDX-License-Identifier: GPL-3.0-or-later
// The FLASH and EEPROM grids, their scroll bars, the cell and configuration editors and
// the wheel, driven through the real window.
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <cmath>

#include "app/window_fixture.h"
#include "buffer/qt/buffer_view.h"
#include "buffer/qt/memory_grid.h"

namespace halvren {
namespace {

using test::WindowTest;

// ScrollMaximum gives the top-row value that keeps the last eight rows in view. It takes the size
// divided by eight, rounded up, less eight, and never goes below zero. For 2048 words that is 256
// - 8 = 248. For 65 words, nine rows give 1, so the lone cell of the ninth row still shows. Sizes
// of 64 and under, zero and negative all give 0.
TEST(ScrollMaximum, LastEightRowsEndAtTheLastCell) {
  struct Case {
    std::int32_t size;
    int maximum;
  };
  const Case cases[] = {
      {2048, 248}, {256, 24}, {8192, 1016}, {64, 0}, {0, 0}, {-5, 0},
      // Small memories and partial last rows: every cell stays reachable.
      {8, 0}, {1, 0}, {65, 1}, {72, 1}, {100, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(ScrollMaximum(c.size), c.maximum) << c.size;
}

// Twelve FLASH words fill row 0 with eight cells and row 1 with the other four. Row 2 starts past
// the end and comes back empty, as does EEPROM row 1 for three bytes. Erased cells read 3FFF in
// FLASH and FF in EEPROM. Addresses take six and four hex digits.
TEST(GridRows, RowTextsShowOnlyExistingCells) {
  MemoryBuffer buffer;
  buffer.flashSize = 12;
  buffer.eepromSize = 3;
  resetBuffer(buffer);
  buffer.flash[9] = 0x12;
  buffer.eeprom[2] = 0x0A;
  EXPECT_EQ(FlashRowText(buffer, 0), "000000:  3FFF 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF");
  EXPECT_EQ(FlashRowText(buffer, 1), "000008:  3FFF 0012 3FFF 3FFF");
  EXPECT_EQ(FlashRowText(buffer, 2), "");
  EXPECT_EQ(EepromRowText(buffer, 0), "0000:  FF FF 0A");
  EXPECT_EQ(EepromRowText(buffer, 1), "");
}

// Positions are in the units the tests divide by 15 to get pixels. The FLASH address column is 960
// wide with cells of 600; the EEPROM ones are 720 and 360; every row is 195 high. So x 959 is
// still the address column, 1560 starts column 1, and 5760 = 960 + 8 × 600 lies past column 7.
// Likewise y 1560 = 8 × 195 lies below row 7.
TEST(GridHitTest, AddressColumnAndEdges) {
  MemoryGrid flash(8, 5);
  MemoryGrid eeprom(6, 3);
  struct Case {
    const MemoryGrid* grid;
    int x, y;
    bool valid;
    int row, column;
  };
  const Case cases[] = {
      {&flash, 959, 0, false, -1, -1},  {&flash, 960, 0, true, 0, 0},     {&flash, 1559, 194, true, 0, 0},
      {&flash, 1560, 195, true, 1, 1},  {&flash, 5759, 1559, true, 7, 7}, {&flash, 5760, 0, false, -1, -1},
      {&flash, 960, 1560, false, -1, -1}, {&flash, 960, -1, false, -1, -1},
      {&eeprom, 719, 0, false, -1, -1}, {&eeprom, 720, 0, true, 0, 0},   {&eeprom, 3599, 1559, true, 7, 7},
      {&eeprom, 3600, 0, false, -1, -1},
  };
  for (const Case& c : cases) {
    const GridHit hit = c.grid->hitTest(c.x, c.y);
    EXPECT_EQ(hit.valid(), c.valid) << c.x << "," << c.y;
    if (c.valid) {
      EXPECT_EQ(hit.row, c.row) << c.x << "," << c.y;
      EXPECT_EQ(hit.column, c.column) << c.x << "," << c.y;
    }
  }
}

using BufferViewTest = WindowTest;

// Once a model is chosen, the wheel target is the FLASH bar. At bar value 248, row 7 shows word
// (248 + 7) × 8 = 2040, which is 7F8h. The EEPROM bar at 24 shows byte (24 + 7) × 8 = 248, F8h.
TEST_F(BufferViewTest, ClearBufferSetsMaximaAndShowsFirstRows) {
  useModel(2);  // 2048 words, 256 bytes
  EXPECT_EQ(view.flashScrollBar->maximum(), 248);
  EXPECT_EQ(view.eepromScrollBar->maximum(), 24);
  EXPECT_EQ(view.wheelTarget, 1);
  ASSERT_EQ(flashRows().size(), 8);
  EXPECT_EQ(flashRows()[0], "000000:  3FFF 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF");
  EXPECT_EQ(view.eepromGrid->rows()[7], "0038:  FF FF FF FF FF FF FF FF");
  EXPECT_EQ(view.configLabels[0]->text(), "3FFF");

  view.flashScrollBar->setValue(248);
  EXPECT_TRUE(flashRows()[7].startsWith("0007F8: ")) << flashRows()[7].toStdString();
  view.eepromScrollBar->setValue(24);
  EXPECT_TRUE(view.eepromGrid->rows()[7].startsWith("00F8: "));

  // Clear Buffer brings both bars back to the top.
  form.ClearBuffer();
  // Both values return to 0 although each bar was left at its maximum just above.
  EXPECT_EQ(view.flashScrollBar->value(), 0);
  EXPECT_EQ(view.eepromScrollBar->value(), 0);
}

// Model 3 has no EEPROM, so its bar's maximum is 0 and the grid holds no rows at all rather than
// eight empty ones.
TEST_F(BufferViewTest, ModelWithoutEepromLeavesItsGridEmpty) {
  useModel(3);
  EXPECT_EQ(view.eepromScrollBar->maximum(), 0);
  EXPECT_TRUE(view.eepromGrid->rows().isEmpty());
  EXPECT_EQ(child<QLabel>("label_info")->text(), "FLASH: 2048,  EEPROM: 0,  Checksum: 77FEh");
  EXPECT_EQ(child<QLabel>("label_ime")->text(), "PIC16F1503");
  // A right click on the empty grid opens nothing.
  rightClick(view.eepromGrid, 720, 0);
  // The click at 720, 0 lands where the first EEPROM cell would begin, so the refusal comes from
  // the empty memory, not from the address column.
  EXPECT_FALSE(view.cellEditor->isVisible());
}

// Each wheel event moves the chosen bar three rows in the event's direction, then clamps to
// 0..maximum. So 247 goes to 248 rather than 250, and 1 goes to 0. A delta of -240 still moves
// only three, from 0 to 3. Negative deltas scroll down.
TEST_F(BufferViewTest, WheelMovesTheChosenBarByThreeWithinItsLimits) {
  useModel(2);
  view.wheelTarget = 1;
  view.flashScrollBar->setValue(247);
  form.MouseWheel(-120);
  EXPECT_EQ(view.flashScrollBar->value(), 248);
  view.flashScrollBar->setValue(1);
  form.MouseWheel(120);
  EXPECT_EQ(view.flashScrollBar->value(), 0);
  form.MouseWheel(-240);
  EXPECT_EQ(view.flashScrollBar->value(), 3);

  // With target 2 only the EEPROM bar moves; FLASH keeps its 3.
  view.wheelTarget = 2;
  view.eepromScrollBar->setValue(23);
  form.MouseWheel(-120);
  EXPECT_EQ(view.eepromScrollBar->value(), 24);
  EXPECT_EQ(view.flashScrollBar->value(), 3);

  // Target 0 names neither bar, so the wheel moves nothing.
  view.wheelTarget = 0;
  form.MouseWheel(-120);
  EXPECT_EQ(view.flashScrollBar->value(), 3);
  EXPECT_EQ(view.eepromScrollBar->value(), 24);
}

// Focus on a bar and the pointer over a grid both set wheelTarget. Moving over the FLASH grid also
// hands the focus to that grid's bar.
TEST_F(BufferViewTest, FocusAndPointerChooseTheWheelTarget) {
  view.eepromScrollBar->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(view.wheelTarget, 2);
  QTest::mouseMove(view.flashGrid, QPoint(100, 20));
  QApplication::processEvents();
  EXPECT_TRUE(view.flashScrollBar->hasFocus());
  EXPECT_EQ(view.wheelTarget, 1);
  QTest::mouseMove(view.eepromGrid, QPoint(100, 20));
  QApplication::processEvents();
  EXPECT_EQ(view.wheelTarget, 2);
  // A grid passes the focus on to its own bar.
  view.flashGrid->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(view.flashScrollBar->hasFocus());
}

// The editor opens only from the cell's first position, 960, not from 959 in the address column.
// It sits 2 pixels of frame plus 960 / 15 = 64 pixels from the grid's left edge. It is 600 / 15 =
// 40 pixels wide and takes four hex digits, one FLASH word.
TEST_F(BufferViewTest, RightClickOpensTheEditorOnlyOverACell) {
  rightClick(view.flashGrid, 959, 0);  // the address column
  EXPECT_FALSE(view.cellEditor->isVisible());
  rightClick(view.flashGrid, 960, 0);
  ASSERT_TRUE(view.cellEditor->isVisible());
  EXPECT_TRUE(view.cellEditor->hasFocus());
  EXPECT_EQ(view.cellEditor->x(), view.flashGrid->x() + 2 + 64);
  EXPECT_EQ(view.cellEditor->width(), 40);
  EXPECT_EQ(view.cellEditor->maxLength(), 4);
  EXPECT_EQ(view.editTarget, BufferView::kEditFlash);
  EXPECT_EQ(view.editAddress, 0);
}

// Enter stores the typed hex as the word and redraws the row with four digits. It also empties
// label_hex, since the buffer no longer matches the loaded file, and gives the focus back to the
// FLASH bar.
TEST_F(BufferViewTest, EnterStoresAValidWordAndForgetsTheFile) {
  form.setLoadedFileLabel("/tmp/a.hex");
  rightClick(view.flashGrid, 960, 0);
  type("3f", Qt::Key_Return);
  EXPECT_FALSE(view.cellEditor->isVisible());
  EXPECT_EQ(state.buffer.flash[0], 0x3F);
  EXPECT_EQ(flashRows()[0], "000000:  003F 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF");
  EXPECT_EQ(child<QLabel>("label_hex")->text(), "");
  EXPECT_TRUE(view.flashScrollBar->hasFocus());
}

// Each case reopens the editor on word 9. 4000 is above 3FFF, zz is not hex, an empty field has no
// value, and Esc abandons the text. In every case the word stays erased and label_hex keeps the
// file name.
TEST_F(BufferViewTest, InvalidTextEscAndFocusLossStoreNothing) {
  form.setLoadedFileLabel("/tmp/a.hex");
  const struct {
    QString text;
    Qt::Key finish;
  } cases[] = {{"4000", Qt::Key_Return}, {"zz", Qt::Key_Return}, {"", Qt::Key_Return}, {"12", Qt::Key_Escape}};
  for (const auto& c : cases) {
    // x 960 + 600 and y 195 fall on row 1, column 1, which is word 1 × 8 + 1 = 9.
    rightClick(view.flashGrid, 960 + 600, 195);  // row 1, column 1: word 9
    ASSERT_TRUE(view.cellEditor->isVisible());
    type(c.text, c.finish);
    EXPECT_FALSE(view.cellEditor->isVisible()) << c.text.toStdString();
    EXPECT_EQ(state.buffer.flash[9], 0x3FFF) << c.text.toStdString();
    EXPECT_EQ(child<QLabel>("label_hex")->text(), "/tmp/a.hex") << c.text.toStdString();
  }
  // Clicking elsewhere closes the editor without storing.
  rightClick(view.flashGrid, 960, 0);
  QTest::keyClicks(view.cellEditor, "12");
  // Moving the focus to another widget of the window closes the editor just as Esc does.
  view.eepromScrollBar->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(view.cellEditor->isVisible());
  EXPECT_EQ(state.buffer.flash[0], 0x3FFF);
}

// The expected rectangle turns the click position back into pixels: grid origin, plus the
// two-pixel frame, plus position / 15. It is one cell wide and 195 / 15 = 13 pixels high. For
// EEPROM row 3, column 5 that is x + 2 + (720 + 1800) / 15 = x + 170 and y + 2 + 39, 24 by 13
// pixels.
TEST_F(BufferViewTest, EditorCoversExactlyTheCellItEdits) {
  const struct {
    MemoryGrid* grid;
    int row, column, cellTwips, addressTwips;
  } cases[] = {{view.flashGrid, 0, 0, 600, 960}, {view.flashGrid, 7, 7, 600, 960},
               {view.eepromGrid, 0, 0, 360, 720}, {view.eepromGrid, 3, 5, 360, 720}};
  const QRect eepromCaption = child("Label4")->geometry();
  for (const auto& c : cases) {
    rightClick(c.grid, c.addressTwips + c.column * c.cellTwips, c.row * 195);
    ASSERT_TRUE(view.cellEditor->isVisible());
    const QRect editor = view.cellEditor->geometry();
    const QRect cell(c.grid->x() + 2 + (c.addressTwips + c.column * c.cellTwips) / 15, c.grid->y() + 2 + c.row * 13,
                     c.cellTwips / 15, 13);
    EXPECT_EQ(editor, cell) << c.row << "," << c.column;
    EXPECT_TRUE(c.grid->geometry().contains(editor)) << c.row << "," << c.column;
    EXPECT_FALSE(editor.intersects(eepromCaption)) << c.row << "," << c.column;
    QTest::keyClick(view.cellEditor, Qt::Key_Escape);
  }
}

// Activating another top-level window does not count as leaving the editor. It stays open with its
// text and has the focus again once the main window is active, so typing 3 then Enter stores 123h.
// A click on the window's own central widget, by contrast, closes it without storing 45.
TEST_F(BufferViewTest, SwitchingToAnotherWindowKeepsWhatWasTyped) {
  rightClick(view.flashGrid, 960, 0);
  QTest::keyClicks(view.cellEditor, "12");
  QWidget otherApplication;
  otherApplication.show();
  otherApplication.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&otherApplication));
  EXPECT_TRUE(view.cellEditor->isVisible());
  EXPECT_EQ(view.cellEditor->text(), "12");

  otherApplication.hide();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  EXPECT_TRUE(view.cellEditor->hasFocus());
  type("3", Qt::Key_Return);
  EXPECT_EQ(state.buffer.flash[0], 0x0123);
  EXPECT_FALSE(view.cellEditor->isVisible());

  // A click on the window itself still closes it, storing nothing.
  rightClick(view.flashGrid, 960, 0);
  QTest::keyClicks(view.cellEditor, "45");
  QTest::mouseClick(form.centralWidget(), Qt::LeftButton, {}, QPoint(2, form.centralWidget()->height() - 2));
  QApplication::processEvents();
  EXPECT_FALSE(view.cellEditor->isVisible());
  EXPECT_EQ(state.buffer.flash[0], 0x0123);
}

TEST_F(BufferViewTest, GridTextKeepsClearOfTheFrame) {
  // Full rows in both grids, the widest text each can show.
  for (MemoryGrid* grid : {view.flashGrid, view.eepromGrid}) {
    const QImage image = grid->grab().toImage();
    ASSERT_FALSE(grid->rows().isEmpty());
    // The image pixels just inside the one-pixel frame (which a scaled screen widens).
    const int edge = static_cast<int>(std::ceil(image.devicePixelRatio()));
    const int inner[] = {edge, image.width() - 2 * edge};
    for (const int x : inner) {
      for (int y = edge; y < image.height() - 2 * edge; ++y) {
        ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << grid->objectName().toStdString() << " x " << x << " y " << y;
      }
    }
    for (int x = edge; x <= image.width() - 2 * edge; ++x) {
      ASSERT_EQ(image.pixelColor(x, edge), QColor(Qt::white)) << grid->objectName().toStdString() << " x " << x;
    }
  }
}

// With the bar at 10, row 2 shows words from (10 + 2) × 8 = 96, so column 3 is word 99. The edit
// address adds the bar value, not just the visible row.
TEST_F(BufferViewTest, ScrolledGridEditsTheCellShown) {
  view.flashScrollBar->setValue(10);
  rightClick(view.flashGrid, 960 + 3 * 600, 2 * 195);
  EXPECT_EQ(view.editAddress, (10 + 2) * 8 + 3);
  type("1234", Qt::Key_Return);
  EXPECT_EQ(state.buffer.flash[99], 0x1234);
}

// Column 2 starts at 720 + 2 × 360. The EEPROM editor takes two digits, so the third typed
// character is dropped and 1Fh lands in byte 2.
TEST_F(BufferViewTest, EepromCellTakesTwoDigits) {
  rightClick(view.eepromGrid, 720 + 360 * 2, 0);
  ASSERT_TRUE(view.cellEditor->isVisible());
  EXPECT_EQ(view.editTarget, BufferView::kEditEeprom);
  type("1FF", Qt::Key_Return);  // the third character does not fit
  EXPECT_EQ(state.buffer.eeprom[2], 0x1F);
  EXPECT_EQ(view.eepromGrid->rows()[0], "0000:  FF FF 1F FF FF FF FF FF");
}

// configLabels[0] edits config[1] and configLabels[1] edits config[2], with the editor laid
// exactly over the label. 7FFF exceeds 3FFF and is refused, keeping the file label. Lower-case
// 3fff is accepted and empties the label. A single digit 5 is stored as 0005h.
TEST_F(BufferViewTest, ConfigurationWordTakes3FFFAndRefuses7FFF) {
  state.buffer.config[1] = 0x0123;
  form.updatedisplay();
  form.setLoadedFileLabel("/tmp/a.hex");
  QTest::mouseClick(view.configLabels[0], Qt::LeftButton);
  ASSERT_TRUE(view.cellEditor->isVisible());
  EXPECT_EQ(view.cellEditor->geometry(), view.configLabels[0]->geometry());
  EXPECT_EQ(view.editAddress, 1);
  type("7FFF", Qt::Key_Return);
  EXPECT_EQ(state.buffer.config[1], 0x0123);
  EXPECT_EQ(child<QLabel>("label_hex")->text(), "/tmp/a.hex");

  QTest::mouseClick(view.configLabels[0], Qt::LeftButton);
  type("3fff", Qt::Key_Return);
  EXPECT_EQ(state.buffer.config[1], 0x3FFF);
  EXPECT_EQ(view.configLabels[0]->text(), "3FFF");
  EXPECT_EQ(child<QLabel>("label_hex")->text(), "");

  QTest::mouseClick(view.configLabels[1], Qt::LeftButton);
  EXPECT_EQ(view.editAddress, 2);
  type("5", Qt::Key_Return);
  EXPECT_EQ(state.buffer.config[2], 0x0005);
}

// One model of 100 FLASH words and 5 EEPROM bytes, so both memories end in a partial row.
class PartialRowTest : public WindowTest {
 protected:
  PartialRowTest() : WindowTest({test::SmallModel("odd", "100", "5")}) {}
};

// 100 words make 13 rows, so the maximum is 13 - 8 = 5. At value 5, row 7 starts at word 96, 60h,
// and holds only words 96 to 99. Column 4 would be word 100, past the end, so no editor opens;
// column 3 is word 99. The five EEPROM bytes fit the first of eight rows, and that bar cannot
// move.
TEST_F(PartialRowTest, EveryCellOfAnOddSizedMemoryIsReachable) {
  EXPECT_EQ(view.flashScrollBar->maximum(), 5);
  view.flashScrollBar->setValue(5);
  EXPECT_EQ(flashRows()[7], "000060:  3FFF 3FFF 3FFF 3FFF");
  rightClick(view.flashGrid, 960 + 4 * 600, 7 * 195);  // beyond word 99
  EXPECT_FALSE(view.cellEditor->isVisible());
  rightClick(view.flashGrid, 960 + 3 * 600, 7 * 195);
  ASSERT_TRUE(view.cellEditor->isVisible());
  type("7", Qt::Key_Return);
  EXPECT_EQ(state.buffer.flash[99], 7);

  EXPECT_EQ(view.eepromScrollBar->maximum(), 0);
  ASSERT_EQ(view.eepromGrid->rows().size(), 8);
  EXPECT_EQ(view.eepromGrid->rows()[0], "0000:  FF FF FF FF FF");
  EXPECT_EQ(view.eepromGrid->rows()[1], "");
  rightClick(view.eepromGrid, 720 + 5 * 360, 0);
  EXPECT_FALSE(view.cellEditor->isVisible());
}

}  // namespace
}  // namespace halvren
