// SPDX-License-Identifier: GPL-3.0-or-later
// The "Select Microcontroller" dialog, opened from the main window as the user opens it.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "app/window_fixture.h"
#include "support/qt/modal_driver.h"
#include "devices/qt/model_dialog.h"
#include "ui/twips.h"

namespace halvren {
namespace {

using test::whenModalOpens;
using test::SmallModel;
using test::WindowTest;

// Finds the entry label whose "index" property is k; entries are numbered from 1 in table order,
// and the result is null when no entry has that number.
QLabel* Entry(QWidget* dialog, int k) {
  for (QLabel* entry : dialog->findChildren<QLabel*>(QStringLiteral("opcija"))) {
    if (entry->property("index").toInt() == k) return entry;
  }
  return nullptr;
}

// Matches the whole caption exactly, and returns null when no button has it.
QPushButton* Button(QWidget* dialog, const char* caption) {
  for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
    if (button->text() == QLatin1String(caption)) return button;
  }
  return nullptr;
}

class ModelDialogTest : public WindowTest {
 protected:
  // Opens the dialog through the Options menu; `inside` runs while it is open.
  template <typename Inside>
  void openDialog(Inside inside) {
    bool seen = false;
    whenModalOpens([&](QDialog* modal) {
      seen = true;
      EXPECT_EQ(modal->objectName(), "Form5");
      EXPECT_EQ(modal->windowTitle(), "Select Microcontroller");
      inside(modal);
      // Queued, so the reject runs from the dialog's own event loop after this callback has
      // returned.
      if (modal->isVisible()) QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    });
    form.findChild<QAction*>(QStringLiteral("menumodel"))->trigger();
    EXPECT_TRUE(seen);
  }

  // Puts a non-erased word and a file name in place, so a test can tell whether the dialog clears
  // the buffer.
  void dirtyBuffer() {
    state.buffer.flash[0] = 0x0123;
    form.setLoadedFileLabel("/tmp/x.hex");
  }
};

TEST_F(ModelDialogTest, SelectingAnotherModelActivatesAndStoresIt) {
  dirtyBuffer();
  openDialog([](QWidget* dialog) {
    QLabel* second = Entry(dialog, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(), "PIC12F1822");
    // The sizes and the programming voltage (the PIC1xF1 range when the model names none).
    EXPECT_EQ(second->toolTip(), "FLASH: 2048, EEPROM: 256\nVpp 8.0-9.0 V, set 8.5 V");
    // Clicking an entry only marks it, and Select then applies the marked model.
    QTest::mouseClick(second, Qt::LeftButton);
    QTest::mouseClick(Button(dialog, "Select"), Qt::LeftButton);
  });
  // Activation stores the new number under the settings key, resizes the buffer to the model's
  // 2048 FLASH words filled with 3FFFh, and clears the file name.
  EXPECT_EQ(state.model.index, 2);
  EXPECT_EQ(settings.texts["Microcontroller Model"], "2");
  EXPECT_EQ(state.buffer.flashSize, 2048);
  EXPECT_EQ(state.buffer.flash.size(), 2048u);
  EXPECT_EQ(state.buffer.flash[0], 0x3FFF);
  EXPECT_EQ(view.flashScrollBar->maximum(), 248);
  EXPECT_EQ(child<QLabel>("label_ime")->text(), "PIC12F1822");
  EXPECT_EQ(child<QLabel>("label_hex")->text(), "");
}

// A double click selects without the Select button; entry 3 has no EEPROM, so an eepromSize of 0
// shows that it was activated.
TEST_F(ModelDialogTest, DoubleClickSelects) {
  openDialog([](QWidget* dialog) { QTest::mouseDClick(Entry(dialog, 3), Qt::LeftButton); });
  EXPECT_EQ(state.model.index, 3);
  EXPECT_EQ(settings.texts["Microcontroller Model"], "3");
  EXPECT_EQ(state.buffer.eepromSize, 0);
}

// Cancel keeps index 1 and makes no settings write, yet the buffer is erased and the file name
// cleared, just as after a selection.
TEST_F(ModelDialogTest, CancelKeepsTheModelButClearsTheBuffer) {
  dirtyBuffer();
  openDialog([](QWidget* dialog) {
    QTest::mouseClick(Entry(dialog, 2), Qt::LeftButton);
    QTest::mouseClick(Button(dialog, "Cancel"), Qt::LeftButton);
  });
  EXPECT_EQ(state.model.index, 1);
  EXPECT_EQ(settings.writes, 0);
  EXPECT_EQ(state.buffer.flash[0], 0x3FFF);
  EXPECT_EQ(child<QLabel>("label_hex")->text(), "");
}

// Adds a fourth model after the three default ones, with a FLASH size too large for a buffer.
class HugeModelDialogTest : public ModelDialogTest {
 protected:
  HugeModelDialogTest() {
    state.devices.models.push_back(SmallModel("Hand-edited", "2000000000", "256"));
  }
};

// A model whose FLASH size no HEX file can address gets no such buffer (it once ended
// the program with bad_alloc), and the user is told why.
TEST_F(HugeModelDialogTest, SelectingAModelWithAnUnusableSizeExplainsIt) {
  QString shown;
  openDialog([&](QWidget* dialog) {
    // The nested callback catches the message box opened during the double click, collects its
    // label texts and closes it.
    whenModalOpens([&](QDialog* box) {
      for (QLabel* label : box->findChildren<QLabel*>()) shown += label->text();
      box->close();
    });
    QTest::mouseDClick(Entry(dialog, 4), Qt::LeftButton);
  });
  // The model is still activated, but FLASH is left at size 0 with at most one word, while the
  // EEPROM size is kept.
  EXPECT_EQ(state.model.index, 4);
  EXPECT_EQ(state.buffer.flashSize, 0);
  EXPECT_LE(state.buffer.flash.size(), 1u);
  EXPECT_EQ(state.buffer.eepromSize, 256);
  EXPECT_TRUE(shown.contains(QStringLiteral("'Hand-edited'"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("FLASH size 2000000000"))) << shown.toStdString();

}

// While disabled, clicks on the model labels open nothing; qWait gives any queued opening time to
// show.
TEST_F(ModelDialogTest, ModelFieldsOpenTheDialogOnlyWhileUnlocked) {
  form.disable();
  bool opened = false;
  whenModalOpens([&](QDialog* modal) {
    opened = true;
    modal->close();
  });
  QTest::mouseClick(child("label_ime"), Qt::LeftButton);
  QTest::mouseClick(child("Label1"), Qt::LeftButton);
  QTest::qWait(50);
  EXPECT_FALSE(opened);
  form.enable();
  QTest::mouseClick(child("label_info"), Qt::LeftButton);  // returns when the dialog closes
  EXPECT_TRUE(opened);
}

// One model only, which is number 1 and already active.
class OneModelDialogTest : public ModelDialogTest {
 protected:
  OneModelDialogTest() { state.devices.models = {SmallModel("PIC16F1827", "4096", "256")}; }
};

TEST_F(OneModelDialogTest, OneEntryWithTheButtonsBelowIt) {
  dirtyBuffer();
  openDialog([](QWidget* dialog) {
    const QList<QLabel*> entries = dialog->findChildren<QLabel*>(QStringLiteral("opcija"));
    ASSERT_EQ(entries.size(), 1);
    // Twips are converted for the dialog's screen: the entry sits at 120, Select one 360-twip row
    // below it at 2340, and Cancel at 1200.
    EXPECT_EQ(entries[0]->x(), twipsToPixels(120, dialog));
    const QPushButton* select = Button(dialog, "Select");
    EXPECT_EQ(select->y(), twipsToPixels(120 + 360, dialog));
    EXPECT_EQ(select->x(), twipsToPixels(2340, dialog));
    EXPECT_EQ(Button(dialog, "Cancel")->x(), twipsToPixels(1200, dialog));
    // For a single entry the dialog stays under 1200 twips high.
    EXPECT_LT(dialog->height(), twipsToPixels(1200, dialog));
    QTest::mouseClick(const_cast<QPushButton*>(select), Qt::LeftButton);
  });
  EXPECT_EQ(state.model.index, 1);
  EXPECT_EQ(settings.writes, 0);  // the model that was already active
  // Even so, the buffer is cleared and word 0 is back to 3FFFh.
  EXPECT_EQ(state.buffer.flash[0], 0x3FFF);
}

class ManyModelsDialogTest : public ModelDialogTest {
 protected:
  // Replaces the default models with 75 models named M1 to M75.
  ManyModelsDialogTest() {
    state.devices.models.clear();
    for (int k = 1; k <= 75; ++k) state.devices.models.push_back(SmallModel("M" + std::to_string(k), "2048", "0"));
  }
};

TEST_F(ManyModelsDialogTest, EveryModelIsOfferedAndTheFirstSeventyKeepTheirPlaces) {
  openDialog([](QWidget* dialog) {
    EXPECT_EQ(dialog->findChildren<QLabel*>(QStringLiteral("opcija")).size(), 75);
    const auto px = [dialog](int twips) { return twipsToPixels(twips, dialog); };
    // Entries alternate between the 120 and 2340 twip columns, in rows 240 twips apart starting at
    // 120, with entry k in row (k - 1) / 2: entry 70 is row 34 in the right column and entry 71 is
    // row 35 in the left.
    EXPECT_EQ(Entry(dialog, 1)->pos(), QPoint(px(120), px(120)));
    EXPECT_EQ(Entry(dialog, 2)->pos(), QPoint(px(2340), px(120)));
    EXPECT_EQ(Entry(dialog, 70)->pos(), QPoint(px(2340), px(120 + 240 * 34)));
    EXPECT_EQ(Entry(dialog, 71)->pos(), QPoint(px(120), px(120 + 240 * 35)));
    // 75 entries fill 38 rows, more than the dialog shows, so the vertical scroll bar appears.
    EXPECT_TRUE(dialog->findChild<QScrollArea*>()->verticalScrollBar()->isVisible());
    // Entry 75 is reached by scrolling, and chosen like any other.
    QScrollArea* area = dialog->findChild<QScrollArea*>();
    // ensureWidgetVisible scrolls the area so that the click lands on entry 75 itself.
    area->ensureWidgetVisible(Entry(dialog, 75));
    QTest::mouseClick(Entry(dialog, 75), Qt::LeftButton);
    QTest::mouseClick(Button(dialog, "Select"), Qt::LeftButton);
  });
  EXPECT_EQ(state.model.index, 75);
  EXPECT_EQ(state.model.name, "M75");
}

}  // namespace
}  // namespace halvren
