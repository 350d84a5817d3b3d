// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e/window_sim_fixture.h"

#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include "platform/port_map.h"
#include "support/test_paths.h"

namespace halvren::test {

// Spins a local event loop, checking the lock every 20 ms, until the window unlocks or `timeoutMs`
// passes; returns the lock state after the loop, so a timeout gives false.
bool WaitUntilUnlocked(const MainWindow& form, int timeoutMs) {
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (!form.locked()) loop.quit();
  });
  check.start(20);
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  loop.exec();
  return !form.locked();
}

PaintedTexts::PaintedTexts(QLabel* label) : label_(label) { label->installEventFilter(this); }

bool PaintedTexts::eventFilter(QObject* watched, QEvent* event) {
  // Records the text at each paint of the watched label; returning false lets the label still
  // paint.
  if (watched == label_ && event->type() == QEvent::Paint) texts.push_back(label_->text());
  return false;
}

void WindowOnSimulator::SetUp() {
  ASSERT_EQ(LoadDeviceFile(binaryPath(""), devices).status, DeviceFileStatus::Loaded);
  // COM1 to COM16 all point at paths that do not exist, so no port reaches a real device until one
  // is remapped.
  for (int n = 1; n <= 16; ++n) settings.texts[PortMappingSettingName(n)] = "/nonexistent/tty" + std::to_string(n);
}

void WindowOnSimulator::TearDown() { app.reset(); }

void WindowOnSimulator::startSimulator(const std::vector<std::string>& options) {
  sim = std::make_unique<SimProcess>(options);
  ASSERT_TRUE(sim->ok());
  // Replaces COM16's dead path with the simulator's terminal and selects 16 as the port.
  settings.texts[PortMappingSettingName(16)] = sim->devicePath();
  settings.numbers["Serial Port Number"] = 16;
}

int WindowOnSimulator::modelNumber(const std::string& name) const {
  // Model numbers run from 1 to count(), which leaves 0 free to mean that no model has the name.
  for (int k = 1; k <= devices.count(); ++k) {
    if (devices.model(k).name == name) return k;
  }
  return 0;
}

void WindowOnSimulator::chooseModel(const std::string& name) {
  const int k = modelNumber(name);
  ASSERT_GT(k, 0) << name;
  settings.texts["Microcontroller Model"] = std::to_string(k);
}

Application& WindowOnSimulator::startApplication(EngineTap* tap) {
  // `devices` is moved into the application here, so modelNumber and chooseModel must be called
  // before this.
  app = std::make_unique<Application>(settings, std::move(devices), binaryPath(""), tap);
  app->start();
  return *app;
}

QLabel* WindowOnSimulator::label(const char* name) const {
  return app->form.findChild<QLabel*>(QString::fromLatin1(name));
}

QString WindowOnSimulator::status() const { return label("label_status")->text(); }

}  // namespace halvren::test
