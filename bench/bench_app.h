// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application as the user runs it, put together for timing: the main window and
// its start-up sequence, the engine, the QSerialPort programmer port and the Qt clock.
// Between the engine and the port / clock sit the counters of wire_count.h.
#include <QObject>
#include <memory>
#include <optional>
#include <string>

#include "app/application.h"
#include "devices/device_table.h"
#include "engine/engine.h"
#include "wire_count.h"

class QLabel;

namespace halvren::bench {

struct ButtonRun {
  bool ok = false;
  std::string status;      // statusLine at the end
  double seconds = 0;      // the operation's own elapsed time, starter to completion
  WireCount wire;
  int statusRepaints = 0;  // paint events of the status line during the run
  double cpuSeconds = 0;   // processor time of the application's thread during the run
  long contextSwitches = 0;  // of that thread, voluntary and not
  ExchangeTimeFigures exchange;
};

class BenchApp : public QObject, public EngineTap {
 public:
  BenchApp(SettingsStore& settings, DeviceTable devices, std::string programFolder);
  ~BenchApp() override;

  // The main window's load sequence (theme, show, model, buffer, port scan and opening).
  void load();

  // Clicks the operation's button and serves the event loop until the run is over.
  // ok when the engine reports the run completed. What the run sent and waited is
  // appended to the transcript when one is given.
  ButtonRun run(const char* buttonName, Transcript* transcript = nullptr);

  Application& application() { return *application_; }
  Engine& engine() { return *application_->engine; }

  // EngineTap: the counters go between the engine and the application's port and clock.
  ByteLink& link(ByteLink& port) override;
  Clock& clock(Clock& clock) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  WireCount count_;
  ExchangeTimes times_;
  std::optional<CountingLink> countingLink_;
  std::optional<CountingClock> countingClock_;
  std::unique_ptr<Application> application_;
  QLabel* status_ = nullptr;
  int statusPaints_ = 0;
};

}  // namespace halvren::bench
