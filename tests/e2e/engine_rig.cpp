// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine_rig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <fstream>
#include <sstream>

#include "support/test_paths.h"
#include "support/test_files.h"

namespace halvren::e2e {

// The function-local static is parsed on the first call only, and every later caller shares the
// same table.
const DeviceTable& ShippedDeviceTable() {
  static const DeviceTable table = ParseDeviceText(test::FileText(test::sourcePath("data/halvrendevices.txt")));
  return table;
}

// Models are numbered from 1 to count(). Returning 0 lets RigOnSimulator::open reject an unknown
// name.
int ModelNumber(const DeviceTable& table, const std::string& name) {
  for (int i = 1; i <= table.count(); ++i) {
    if (table.model(i).name == name) return i;
  }
  return 0;
}

// ActivateModel sets the buffer's sizes before resetBuffer erases it. The engine holds the rig's
// members, and attaching the port hands it received bytes.
EngineRig::EngineRig(const DeviceTable& table, int modelNumber) {
  model.index = modelNumber;
  ActivateModel(table, model, buffer);
  resetBuffer(buffer);
  engine = std::make_unique<Engine>(buffer, model, port, host, programmerPort, clock);
  engine->setDeviceTable(&table);
  programmerPort.attach(*engine);
  engine->ResetToIdle();
}

bool EngineRig::open(const std::string& devicePath, int baud) {
  port.PortReady = programmerPort.open(QString::fromStdString(devicePath), baud);
  return port.PortReady;
}

// A starter that refuses does not lock the host, so an unchanged lockCount means no run began.
// Each processEvents call waits at most 50 ms, which keeps the time limit checked.
bool EngineRig::run(void (Engine::*starter)(), int limitMs) {
  const int locksBefore = host.lockCount;
  ((*engine).*starter)();
  if (host.lockCount == locksBefore) return false;  // the starter refused
  QElapsedTimer elapsed;
  elapsed.start();
  while (engine->running() && elapsed.elapsed() < limitMs) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return !engine->running();
}

// Members start in declaration order, so the simulator process is already running before the rig
// is built.
RigOnSimulator::RigOnSimulator(int modelNumber, const std::vector<std::string>& simOptions)
    : number(modelNumber), sim(simOptions), rig(ShippedDeviceTable(), modelNumber) {}

::testing::AssertionResult RigOnSimulator::open(bool checkDeviceId) {
  if (number <= 0) return ::testing::AssertionFailure() << "no such model in the device file";
  if (!sim.ok()) return ::testing::AssertionFailure() << "the simulator did not start";
  // Empty device IDs skip the ID check, so a garbled line reaches the data itself.
  if (!checkDeviceId) rig.model.deviceIds = DeviceIds{};
  if (!rig.open(sim.devicePath())) return ::testing::AssertionFailure() << "the port did not open";
  return ::testing::AssertionSuccess();
}

}  // namespace halvren::e2e
