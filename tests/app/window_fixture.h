// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A main window over a private, in-memory settings store and a small device table,
// shown and active so that focus and mouse events behave as on screen.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "buffer/qt/buffer_view.h"
#include "buffer/qt/memory_grid.h"
#include <QLineEdit>
#include "support/fake_settings_store.h"
#include "support/test_files.h"

namespace halvren::test {

class WindowTest : public ::testing::Test {
 protected:
  explicit WindowTest(std::vector<DeviceModel> models = {SmallModel("PIC16F1847", "8192", "256"),
                                                          SmallModel("PIC12F1822", "2048", "256"),
                                                          SmallModel("PIC16F1503", "2048", "0")}) {
    state.devices.models = std::move(models);
    state.model.index = 1;
    ActivateModel(state.devices, state.model, state.buffer);
  }

  void SetUp() override {
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.ClearBuffer();
  }

  template <typename T = QWidget>
  T* child(const char* name, int index = 0) {
    const QList<T*> found = form.findChildren<T*>(QString::fromLatin1(name));
    return index < found.size() ? found[index] : nullptr;
  }

  void useModel(int index) {
    state.model.index = index;
    ActivateModel(state.devices, state.model, state.buffer);
    form.ClearBuffer();
  }

  // Right click at (x, y) twips of a grid's text raster, through real mouse events (96
  // DPI here).
  void rightClick(MemoryGrid* grid, int xTwips, int yTwips) {
    const int margin = grid->marginPixels();
    QTest::mouseClick(grid, Qt::RightButton, {}, QPoint(xTwips / 15 + margin, yTwips / 15 + margin));
  }
  // Types into the cell editor and ends with Enter or Esc.
  void type(const QString& text, Qt::Key finish) {
    QTest::keyClicks(view.cellEditor, text);
    QTest::keyClick(view.cellEditor, finish);
  }
  QStringList flashRows() const { return view.flashGrid->rows(); }

  FakeSettingsStore settings;
  AppState state{settings};
  MainWindow form{state};
  BufferView& view = form.view();
};

}  // namespace halvren::test
