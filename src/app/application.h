#pragma once
// The running program: its shared records, the main window and the programmer port
// settings, put together once at start-up.
#include <string>

#include "app/app_state.h"
#include "app/main_window.h"
#include "app/port_settings.h"

namespace halvren {

class Application {
 public:
  Application(SettingsStore& settings, DeviceTable devices, std::string programFolder, ProgrammerPortControl& port);

  // The main window's load sequence: colour theme, show, "Last Path", the remembered
  // model and its activation, Clear Buffer, the interpreter's idle state, then the port
  // scan and the opening of the programmer port.
  void Form_Load();

  AppState state;
  Form1 form;
  SerialPortSettings portSettings;
};

}  // namespace halvren
