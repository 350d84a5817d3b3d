// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_simulator.h"

#include <iostream>

#include "platform/port_map.h"

namespace halvren::bench {

bool PointWindowAtSimulator(sim::SimLauncher& sim, BenchApp& app, SettingsStore& settings, int comNumber,
                            const std::vector<std::string>& arguments, long baud) {
  // A simulator that does not start leaves the settings untouched.
  if (!sim.start(HALVREN_SIM_PATH, arguments)) {
    std::cerr << "halvren-bench: " << sim.error() << "\n";
    return false;
  }
  settings.WriteTextSetting(PortMappingSettingName(comNumber), sim.devicePath());
  settings.WriteNumberSetting(kPortNumberSetting, comNumber);
  settings.WriteTextSetting(kBaudRateSetting, std::to_string(baud));
  // The mapping, port number and baud rate are written before OpenProgrammerPort, and whether the
  // port opened is read back from PortReady rather than from a return value.
  app.application().portSettings.OpenProgrammerPort();
  if (app.application().state.port.PortReady) return true;
  std::cerr << "halvren-bench: the window could not open " << sim.devicePath() << "\n";
  return false;
}

}  // namespace halvren::bench
