// SPDX-License-Identifier: GPL-3.0-or-later
#include "classic_row.h"

#include <QCoreApplication>
#include <iostream>

#include "bench_image.h"
#include "cli/console_host.h"
#include "devices/active_model.h"
#include "devices/device_table.h"
#include "devices/model_lookup.h"
#include "engine/engine.h"
#include "engine/qt/programmer_port.h"
#include "engine/qt/qt_clock.h"
#include "platform/wire_protocol.h"
#include "report_text.h"
#include "sim_launcher.h"
#include "wire_count.h"

namespace halvren::bench {
namespace {

// Times one Program All with Verify after Programming of a full image without the window. A bare
// engine talks to the simulator at kBaud through a ProgrammerPort, with CountingLink and
// PowerTimingLink stacked on the port and CountingClock on the Qt clock. RunClassicRow loads the
// device file, activates the model, fills the image and runs the engine under a plain event loop.
// It then prints the time beside the wire floor and the power cycles' share of the run.
constexpr long kBaud = 56000;

// Between the counting link and the engine: the time from each power request to its
// answer, which is what a power cycle adds to a run (the chip's own power-up included).
class PowerTimingLink : public ByteLink {
 public:
  PowerTimingLink(ByteLink& link, Clock& clock) : link_(link), clock_(clock) {}

  void writeByte(std::uint8_t value) override {
    // Only a request's code byte, not a data byte of the same value.
    const bool code = !requests_.midRequest();
    // midRequest is read before sent() records the byte, because sent() advances the counter to
    // the next request.
    requests_.sent(value);
    if (code && (value == kRequestPowerOff || value == kRequestPowerOnVddFirst || value == kRequestPowerOnVppFirst)) {
      // Each power request sets the pending start time, which is closed by the next step start in
      // setReceiveNotification.
      pendingSince_ = clock_.nowSeconds();
      if (value != kRequestPowerOff) ++powerOns;
    }
    link_.writeByte(value);
  }
  void setReceiveNotification(bool on) override {
    // A step starts (notification off) once the answer is in.
    if (!on && pendingSince_ >= 0) {
      powerSeconds += clock_.nowSeconds() - pendingSince_;
      pendingSince_ = -1;
    }
    link_.setReceiveNotification(on);
  }
  void discardPending() override { link_.discardPending(); }

  int powerOns = 0;
  double powerSeconds = 0;

 private:
  ByteLink& link_;
  Clock& clock_;
  AnswerCounter requests_;
  // A negative value means no power request is waiting for its answer.
  double pendingSince_ = -1;
};

}  // namespace

int RunClassicRow(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // argv[1] is the option that chose this row, and the model name, if any, follows it.
  const std::string modelName = argc > 2 ? argv[2] : "PIC16F877A";
  DeviceTable table;
  if (LoadDeviceFile(HALVREN_APP_DIR, table).status != DeviceFileStatus::Loaded) {
    std::cerr << "halvren-bench: no device file in " << HALVREN_APP_DIR << "\n";
    return 1;
  }
  const int number = FindModelNumber(table, modelName);
  // FindModelNumber returning 0 is taken to mean there is no such model.
  if (number == 0) {
    std::cerr << "halvren-bench: no model " << modelName << "\n";
    return 1;
  }
  MemoryBuffer buffer;
  ActiveModel model;
  model.index = number;
  ActivateModel(table, model, buffer);
  PortState portState;
  cli::ConsoleHost host{std::cerr, true, false};
  QtClock clock;
  ProgrammerPort port;
  WireCount count;
  ExchangeTimes times;
  CountingLink counting(port, count, times);
  // The engine sees PowerTimingLink, which forwards to CountingLink and then to the port, so power
  // times and wire counts cover the same bytes.
  PowerTimingLink link(counting, clock);
  CountingClock countingClock(clock, count, times);
  Engine engine(buffer, model, portState, host, link, countingClock);

  sim::SimLauncher sim;
  if (!sim.start(HALVREN_SIM_PATH, {"--part", model.name, "--baud", std::to_string(kBaud)})) {
    std::cerr << "halvren-bench: " << sim.error() << "\n";
    return 1;
  }
  if (!port.open(QString::fromStdString(sim.devicePath()), kBaud)) return 1;
  portState.PortReady = true;
  port.attach(engine);
  engine.ResetToIdle();
  engine.setVerifyAfterProgramming(true);
  resetBuffer(buffer);
  FillImage(buffer, buffer.flashSize, buffer.eepromSize);
  counting.restart(nullptr);
  countingClock.restart(nullptr);
  std::cerr << "classic row: Program All with Verify after Programming of " << modelName << "...\n";
  const double began = clock.nowSeconds();
  engine.StartProgramAll();
  while (engine.running()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double seconds = clock.nowSeconds() - began;
  // The port and simulator are released before the outcome is checked, so a failed run leaves
  // neither one behind.
  port.close();
  sim.stop();
  if (engine.outcome() != RunOutcome::Completed) {
    std::cerr << "halvren-bench: the run ended with: " << engine.result().status << "\n";
    return 1;
  }
  // This is the floor at kBaud. For example, 130 s measured against a 100 s floor prints 1.30x.
  const double floor = count.wireFloorSeconds(static_cast<double>(kBaud));
  std::cout << "8. Program All + Verify after Programming, " << modelName << ", full image (" << buffer.flashSize
            << " words, " << buffer.eepromSize << " EEPROM bytes) at " << kBaud << " baud\n"
            << "   " << Format("%.2f s", seconds) << ", wire floor " << Format("%.2f s", floor) << " ("
            << count.requests << " exchanges, " << Format("%.2f s", count.scriptWaitSeconds) << " of it script waits), "
            << Format("%.2f", seconds / floor) << "x the floor\n"
            << "   power cycles: " << link.powerOns << " power-ons (4 entries of Program All's parts, the rest to go back"
            << " to address 0), their exchanges " << Format("%.3f s", link.powerSeconds) << " of the run\n";
  return 0;
}

}  // namespace halvren::bench
