// SPDX-License-Identifier: GPL-3.0-or-later
// The wheel hook: the setting, the rotation handed on, the active-window rule and the
// event's normal course afterwards.
#include "ui/wheel_hook.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <vector>

#include "platform/ui_host.h"
#include "support/fake_settings_store.h"
#include "support/qt/modal_driver.h"
#include "ui/message_box.h"

namespace halvren {
namespace {

struct RecordingTarget : WheelTarget {
  void MouseWheel(int rotation) override { calls.push_back(rotation); }
  std::vector<int> calls;
};

// A window with a scroll bar filling its lower half, to see Qt's own handling.
class WheelHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(200, 200);
    bar = new QScrollBar(Qt::Vertical, &window);
    bar->setGeometry(0, 100, 20, 100);
    bar->setRange(0, 100);
    bar->setValue(50);
  }

  void activate() {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  // A wheel turn over (x, y) of the window, as the window system delivers it.
  void turn(int delta, QPoint at = {100, 20}) {
    QWheelEvent event(QPointF(at), QPointF(window.mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window.windowHandle(), &event);
  }
  // The calls handed on to the target so far, after one more turn.
  std::size_t callsAfterTurn(int delta, QPoint at = {100, 20}) {
    turn(delta, at);
    return target.calls.size();
  }
  // The hook follows the window's activation, and the window is made active.
  void followAndActivate(WheelHook& hook) {
    hook.followActivation(&window, &target);
    activate();
  }

  test::FakeSettingsStore store;
  RecordingTarget target;
  QWidget window;
  QScrollBar* bar = nullptr;
};

TEST_F(WheelHookTest, AbsentSettingIsStoredAsOneAndTheWheelIsHandedOn) {
  WheelHook hook(store);
  followAndActivate(hook);
  EXPECT_TRUE(hook.installed());
  EXPECT_EQ(store.numbers.at("Mouse Wheel Enabled"), 1);
  turn(120);
  turn(-120);
  ASSERT_EQ(target.calls.size(), 2u);
  EXPECT_EQ(target.calls, (std::vector<int>{120, -120}));
}

TEST_F(WheelHookTest, ZeroSettingInstallsNothing) {
  store.numbers["Mouse Wheel Enabled"] = 0;
  WheelHook hook(store);
  followAndActivate(hook);
  EXPECT_FALSE(hook.installed());
  EXPECT_EQ(callsAfterTurn(120), 0u);
}

TEST_F(WheelHookTest, OtherNonZeroValuesMeanOn) {
  store.numbers["Mouse Wheel Enabled"] = -1;
  WheelHook hook(store);
  followAndActivate(hook);
  EXPECT_EQ(callsAfterTurn(-120), 1u);
}

TEST_F(WheelHookTest, WheelEventStillTakesItsNormalCourse) {
  WheelHook hook(store);
  followAndActivate(hook);
  EXPECT_EQ(callsAfterTurn(-120, {10, 150}), 1u);  // over the scroll bar
  EXPECT_GT(bar->value(), 50);
}

TEST_F(WheelHookTest, ReinstallingDoesNotDoubleTheCalls) {
  WheelHook hook(store);
  activate();
  hook.InstallWheelHook(&window, &target);
  hook.InstallWheelHook(&window, &target);
  EXPECT_EQ(callsAfterTurn(120), 1u);
  hook.RemoveWheelHook();
  EXPECT_FALSE(hook.installed());
  EXPECT_EQ(callsAfterTurn(120), 1u);
}

TEST_F(WheelHookTest, NothingIsHandedOnWhileAMessageBoxIsOpen) {
  WheelHook hook(store);
  followAndActivate(hook);
  bool installedWhileOpen = true;
  test::whenModalOpens([&](QDialog* box) {
    installedWhileOpen = hook.installed();
    turn(120);
    turn(-120, {10, 150});
    QTest::mouseClick(box->findChild<QPushButton*>("Command1"), Qt::LeftButton);
  });
  UiState ui;
  ShowMessageBox(ui, "Busy", kMessagePlain, &window);
  EXPECT_FALSE(installedWhileOpen);
  EXPECT_TRUE(target.calls.empty());

  // Back on the main window the hook returns, reading the setting anew.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_TRUE(hook.installed());
  EXPECT_EQ(callsAfterTurn(120), 1u);
}

TEST_F(WheelHookTest, SidewaysTurnIsNotHandedOn) {
  WheelHook hook(store);
  followAndActivate(hook);
  QWheelEvent event(QPointF(100, 20), QPointF(window.mapToGlobal(QPoint(100, 20))), QPoint(), QPoint(120, 0),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(window.windowHandle(), &event);
  EXPECT_TRUE(target.calls.empty());
}

}  // namespace
}  // namespace halvren
