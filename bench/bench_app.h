#pragma once
// The application as the user runs it, put together for timing: the main window and
// its start-up sequence, the engine, the QSerialPort programmer port and the Qt clock.
// Between the engine and the port / clock sit the counters of wire_count.h.
#include <QObject>
#include <memory>
#include <string>

#include "app/application.h"
#include "devices/device_table.h"
#include "engine/engine.h"
#include "engine/qt/programmer_port.h"
#include "engine/qt/qt_clock.h"
#include "wire_count.h"

class QLabel;

namespace halvren::bench {

struct RunResult {
  bool ok = false;
  std::string status;      // statusLine at the end
  double seconds = 0;      // the operation's own elapsed time, starter to completion
  WireCount wire;
  int statusRepaints = 0;  // paint events of the status line during the run
  int windowRepaints = 0;  // paint events of any of the window's widgets during the run
};

class BenchApp : public QObject {
 public:
  BenchApp(SettingsStore& settings, DeviceTable devices, std::string programFolder);
  ~BenchApp() override;

  // The main window's load sequence (theme, show, model, buffer, port scan and opening).
  void load();

  // Clicks the operation's button and serves the event loop until the run is over.
  // ok when the status line then starts with okPrefix. What the run sent and waited is
  // appended to the transcript when one is given.
  RunResult run(const char* buttonName, const std::string& okPrefix, Transcript* transcript = nullptr);

  Application& application() { return *application_; }
  Engine& engine() { return *engine_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class PortControl;

  ProgrammerPort port_;
  QtClock clock_;
  WireCount count_;
  CountingLink countingLink_{port_, count_};
  CountingClock countingClock_{clock_, count_};
  std::unique_ptr<PortControl> portControl_;
  std::unique_ptr<Application> application_;
  std::unique_ptr<Engine> engine_;
  QLabel* status_ = nullptr;
  int statusPaints_ = 0;
  int windowPaints_ = 0;
};

}  // namespace halvren::bench
