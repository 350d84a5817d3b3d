#pragma once
// The running program: its shared records, the main window, the programmer port and the
// engine that drives it, put together once at start-up.
#include <string>

#include "app/app_state.h"
#include "app/main_window.h"
#include "app/port_settings.h"
#include "engine/engine.h"
#include "engine/qt/programmer_port.h"
#include "engine/qt/qt_clock.h"

namespace halvren {

// The port settings open and close the engine's programmer port.
class ProgrammerPortOpener : public ProgrammerPortControl {
 public:
  explicit ProgrammerPortOpener(ProgrammerPort& port) : port_(port) {}
  bool openPort(const std::string& devicePath, std::int32_t baud) override;
  void closePort() override;

 private:
  ProgrammerPort& port_;
};

class Application {
 public:
  Application(SettingsStore& settings, DeviceTable devices, std::string programFolder);

  // The main window's load sequence: colour theme, show, "Last Path", the remembered
  // model and its activation, Clear Buffer, the interpreter's idle state, then the port
  // scan and the opening of the programmer port.
  void Form_Load();

  AppState state;
  Form1 form;
  ProgrammerPort port;
  QtClock clock;
  Engine engine;
  ProgrammerPortOpener opener;
  SerialPortSettings portSettings;
};

}  // namespace halvren
