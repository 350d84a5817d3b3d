// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drives a modal dialog from inside its own event loop: waits until a modal dialog
// is open, then hands it to the test's action.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace halvren::test {

// Runs `action` on the first modal dialog that opens after this call, once it is the
// active window (as it is for a user). When none opens
// within a few seconds the action is dropped, so a broken dialog fails its test's
// checks instead of hanging the suite.
inline void whenModalOpens(std::function<void(QDialog*)> action) {
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [action = std::move(action), clock, poll]() {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()); dialog && dialog->isVisible()) {
      // A dialog over another window may be shown a moment before it is activated.
      (void)QTest::qWaitFor([dialog]() { return QApplication::activeWindow() == dialog; }, 2000);
      action(dialog);
      *poll = nullptr;  // breaks the self-reference
      return;
    }
    if (clock->elapsed() > 5000) {
      *poll = nullptr;
      return;
    }
    QTimer::singleShot(10, [poll]() {
      if (*poll) (*poll)();
    });
  };
  QTimer::singleShot(0, [poll]() {
    if (*poll) (*poll)();
  });
}

// Answers a file dialog as a user does: `path` typed into its file-name line, then Enter.
inline void typeIntoFileDialog(QDialog* modal, const QString& path) {
  auto* dialog = qobject_cast<QFileDialog*>(modal);
  ASSERT_NE(dialog, nullptr);
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  name->setText(path);
  QTest::keyClick(name, Qt::Key_Return);
}

}  // namespace halvren::test
