// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application in its real window on the programmer simulator: halvren-sim on a
// pseudo-terminal mapped to COM16, every other COM number pointing nowhere, the shipped
// device file and a private in-memory settings store.
#include <QLabel>
#include <QObject>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "support/fake_settings_store.h"
#include "support/sim_process.h"

namespace halvren::test {

// Runs the event loop as the application's own does (QTest::qWaitFor sleeps between
// its rounds, which would stretch every exchange) until the window unlocks.
bool WaitUntilUnlocked(const MainWindow& form, int timeoutMs);

// Notes the text a label shows each time it is painted.
class PaintedTexts : public QObject {
 public:
  explicit PaintedTexts(QLabel* label);
  std::vector<QString> texts;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* label_;
};

class WindowOnSimulator : public ::testing::Test {
 protected:
  // Loads the shipped device file into `devices`.
  void SetUp() override;
  // Ends the application while what it was given (a tap of a derived fixture) still lives.
  void TearDown() override;

  // Starts the simulator with `options` and maps COM16, the programmer port, to it.
  void startSimulator(const std::vector<std::string>& options);
  // The number of the model of that name in `devices`; 0 when there is none.
  int modelNumber(const std::string& name) const;
  // Makes the model of that name the remembered one.
  void chooseModel(const std::string& name);
  // Creates the application over `devices` (which it takes) and runs its start-up.
  Application& startApplication(EngineTap* tap = nullptr);

  // A label of the main window by object name.
  QLabel* label(const char* name) const;
  QString status() const;

  FakeSettingsStore settings;
  DeviceTable devices;
  std::unique_ptr<SimProcess> sim;
  std::unique_ptr<Application> app;
};

}  // namespace halvren::test
