// SPDX-License-Identifier: GPL-3.0-or-later
// The wheel over the real main window: the setting, one notch each way, the bar's
// limits, and no scrolling behind a message box.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>

#include "app/window_fixture.h"
#include "support/qt/modal_driver.h"
#include "ui/message_box.h"

namespace halvren {
namespace {

class MainWindowWheel : public test::WindowTest {
 protected:
  // One wheel turn over the centre of `over`, as the window system delivers it.
  void turn(QWidget* over, int delta, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    const QPoint at = over->mapTo(&form, over->rect().center());
    QWheelEvent event(QPointF(at), QPointF(form.mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton, keys,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(form.windowHandle(), &event);
  }

  // Opens and closes a message box over the window, which deactivates and
  // reactivates it.
  void passThroughMessageBox() {
    test::whenModalOpens(
        [](QDialog* box) { QTest::mouseClick(box->findChild<QPushButton*>("Command1"), Qt::LeftButton); });
    ShowMessageBox(state.ui, "Pause", kMessagePlain, &form);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &form; }, 2000));
  }
};

TEST_F(MainWindowWheel, OneNotchEachWayWithinTheBarsLimits) {
  useModel(2);  // 2048 words: FLASH bar maximum 248
  EXPECT_EQ(settings.numbers.at("Mouse Wheel Enabled"), 1);
  QScrollBar* bar = view.flashScrollBar;
  bar->setFocus();
  turn(view.flashGrid, -120);
  EXPECT_EQ(bar->value(), 3);
  turn(view.flashGrid, 120);
  EXPECT_EQ(bar->value(), 0);
  turn(view.flashGrid, 120);
  EXPECT_EQ(bar->value(), 0);
  bar->setValue(247);
  turn(view.flashGrid, -120);
  EXPECT_EQ(bar->value(), 248);
  bar->setValue(1);
  turn(view.flashGrid, 120, Qt::ControlModifier);
  EXPECT_EQ(bar->value(), 0);
  // Over the bar itself a notch also moves three rows, not six.
  turn(bar, -120);
  EXPECT_EQ(bar->value(), 3);
}

TEST_F(MainWindowWheel, ZeroSettingTurnsTheWheelOffAtTheNextActivation) {
  settings.numbers["Mouse Wheel Enabled"] = 0;
  passThroughMessageBox();
  view.flashScrollBar->setFocus();
  turn(view.flashGrid, -120);
  turn(view.flashScrollBar, -120);
  EXPECT_EQ(view.flashScrollBar->value(), 0);

  settings.numbers["Mouse Wheel Enabled"] = 1;
  passThroughMessageBox();
  view.flashScrollBar->setFocus();
  turn(view.flashGrid, -120);
  EXPECT_EQ(view.flashScrollBar->value(), 3);
}

TEST_F(MainWindowWheel, NoScrollingWhileAMessageBoxIsOpen) {
  view.flashScrollBar->setFocus();
  int valueWhileOpen = -1;
  test::whenModalOpens([&](QDialog* box) {
    turn(view.flashGrid, -120);
    turn(view.flashScrollBar, -120);
    valueWhileOpen = view.flashScrollBar->value();
    QTest::mouseClick(box->findChild<QPushButton*>("Command1"), Qt::LeftButton);
  });
  ShowMessageBox(state.ui, "Busy", kMessagePlain, &form);
  EXPECT_EQ(valueWhileOpen, 0);
}

}  // namespace
}  // namespace halvren
