// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine wired as the main window wires it, for end-to-end runs: the application's
// ProgrammerPort (QSerialPort) on the simulator's pseudo-terminal delivering the
// programmer's bytes to OnReceive from the Qt event loop and arming the reply timer,
// the Qt clock for waits and elapsed times, and a recording window host.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "buffer/memory_buffer.h"
#include "devices/active_model.h"
#include "devices/device_table.h"
#include "engine/engine.h"
#include "engine/qt/programmer_port.h"
#include "engine/qt/qt_clock.h"
#include "platform/port_state.h"
#include "support/fake_ui_host.h"
#include "support/sim_process.h"

namespace halvren::e2e {

// The device database shipped with the program, read once.
const DeviceTable& ShippedDeviceTable();
// The number of the model with this name in the table, 0 when there is none.
int ModelNumber(const DeviceTable& table, const std::string& name);

class EngineRig {
 public:
  // Activates model `modelNumber` of the table and erases the buffer at its sizes.
  EngineRig(const DeviceTable& table, int modelNumber);

  // Opens the port at the given path and baud rate; PortReady follows the outcome.
  bool open(const std::string& devicePath, int baud = 56000);
  // Starts an operation with one of the engine's starters and serves the event loop
  // until the run is over or `limitMs` passes. True when a run started and ended.
  bool run(void (Engine::*starter)(), int limitMs = 600000);

  MemoryBuffer buffer;
  ActiveModel model;
  PortState port;
  test::FakeUiHost host;
  QtClock clock;
  ProgrammerPort programmerPort;
  std::unique_ptr<Engine> engine;
};

// The engine on a simulated chip: halvren-sim started with `simOptions` (its part, image
// and faults) and a rig for model `modelNumber` of the shipped device file.
class RigOnSimulator {
 public:
  RigOnSimulator(int modelNumber, const std::vector<std::string>& simOptions);

  // Opens the engine's port on the simulator. Without the device ID check, for lines
  // that would garble the ID and stop the run before the data it is about.
  ::testing::AssertionResult open(bool checkDeviceId = true);

  const int number;
  test::SimProcess sim;
  EngineRig rig;
};

}  // namespace halvren::e2e
