// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The running program: its shared records, the main window, the programmer port and the
// engine that drives it, put together once at start-up.
#include <memory>
#include <string>

#include "app/app_state.h"
#include "app/file_change_watch.h"
#include "app/main_window.h"
#include "app/port_settings.h"
#include "engine/engine.h"
#include "engine/qt/programmer_port.h"
#include "engine/qt/qt_clock.h"

namespace halvren {

// 1 (the default) when Program All verifies what it wrote, 0 when it does not.
inline constexpr char kVerifyAfterProgrammingSetting[] = "Verify after Programming";
// 1 when a change of the loaded HEX file on disk loads and programs it, 0 (the default)
// when it does not.
inline constexpr char kProgramOnFileChangeSetting[] = "Program on File Change";

// The port settings open and close the engine's programmer port.
class ProgrammerPortOpener : public ProgrammerPortControl {
 public:
  explicit ProgrammerPortOpener(ProgrammerPort& port) : port_(port) {}
  bool openPort(const std::string& devicePath, std::int32_t baud) override;
  bool openDenied() const override { return port_.openDenied(); }
  void closePort() override;

 private:
  ProgrammerPort& port_;
};

// Stands between the engine and the programmer port and clock: sees every byte the
// engine sends and every wait it makes, and passes them on (the benchmark counts them).
class EngineTap {
 public:
  virtual ~EngineTap() = default;
  // What the engine writes to instead of `port`; it forwards to `port`.
  virtual ByteLink& link(ByteLink& port) = 0;
  // What the engine waits on instead of `clock`; it forwards to `clock`.
  virtual Clock& clock(Clock& clock) = 0;
};

class Application {
 public:
  // The program as it runs: the engine on the programmer port below, through `tap`
  // when one is given.
  Application(SettingsStore& settings, DeviceTable devices, std::string programFolder, EngineTap* tap = nullptr);

  // The main window's load sequence: colour theme, show, "Last Path", the remembered
  // model and its activation, Clear Buffer, the interpreter's idle state, "Verify after
  // Programming" and "Program on File Change", then the port scan and the opening of the
  // programmer port.
  void start();

  // A changed file cannot be taken up now: an operation (or its last step) is under way,
  // or a dialog or menu is open.
  bool busyForFileChange() const;

  AppState state;
  MainWindow form;
  ProgrammerPort port;
  QtClock clock;
  std::unique_ptr<Engine> engine;
  ProgrammerPortOpener opener;
  SerialPortSettings portSettings;
  FileChangeWatch fileWatch;
};

}  // namespace halvren
