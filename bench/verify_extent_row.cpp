// SPDX-License-Identifier: GPL-3.0-or-later
#include "verify_extent_row.h"

#include <QCoreApplication>
#include <iostream>

#include "bench_image.h"
#include "cli/console_host.h"
#include "devices/active_model.h"
#include "devices/device_ids.h"
#include "devices/device_table.h"
#include "devices/model_lookup.h"
#include "engine/engine.h"
#include "engine/qt/programmer_port.h"
#include "engine/qt/qt_clock.h"
#include "report_text.h"
#include "sim_launcher.h"
#include "wire_count.h"

namespace halvren::bench {
namespace {

// The wire rate that every run's simulator emulates and that the port opens at.
constexpr long kBaud = 56000;
// The answer latencies of USB serial adapters: 1 ms at the lowest latency timer, 16 ms
// at the usual default.
constexpr double kLatenciesMs[] = {1, 16};

// One sequence's result: ok only when every operation completed, the exchanges and seconds summed
// over its operations.
struct Measured {
  bool ok = false;
  std::int64_t exchanges = 0;
  double seconds = 0;
};

// The engine on the real serial port against a fresh simulator that emulates the wire
// at kBaud, the requests counted between the two.
class Rig {
 public:
  // Members are built in declaration order, so port_, count_ and times_ exist before link_ takes
  // them, and link_ and clock_ exist before engine_; the field order below has to keep that.
  Rig(const DeviceTable& table, int modelNumber)
      : link_(port_, count_, times_), engine_(buffer_, model_, portState_, host_, link_, clock_) {
    model_.index = modelNumber;
    ActivateModel(table, model_, buffer_);
  }

  int flashSize() const { return buffer_.flashSize; }

  // Runs the operations one after the other, each to its end; their sum.
  Measured run(const std::string& simPart, int imageWords, bool verifyAfter, std::vector<void (Engine::*)()> starts) {
    Measured m;
    sim::SimLauncher sim;
    if (!sim.start(HALVREN_SIM_PATH, {"--part", simPart, "--baud", std::to_string(kBaud)})) {
      std::cerr << "halvren-bench: " << sim.error() << "\n";
      return m;
    }
    // A port that does not open returns with ok still false and no message.
    if (!port_.open(QString::fromStdString(sim.devicePath()), kBaud)) return m;
    portState_.PortReady = true;
    port_.attach(engine_);
    engine_.ResetToIdle();
    engine_.setVerifyAfterProgramming(verifyAfter);
    resetBuffer(buffer_);
    FillImage(buffer_, imageWords, 0);
    for (const auto start : starts) {
      // The counter is cleared before each operation, so each operation's requests are added to
      // the sum once.
      count_ = WireCount{};
      link_.restart(nullptr);
      const double began = clock_.nowSeconds();
      (engine_.*start)();
      while (engine_.running()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      m.seconds += clock_.nowSeconds() - began;
      m.exchanges += count_.requests;
      // Any outcome other than Completed stops the sequence with the port closed and ok left
      // false, so RunVerifyExtentRow skips its later runs.
      if (engine_.outcome() != RunOutcome::Completed) {
        std::cerr << "halvren-bench: the run ended with: " << engine_.result().status << "\n";
        port_.close();
        return m;
      }
    }
    port_.close();
    sim.stop();
    m.ok = true;
    return m;
  }

 private:
  MemoryBuffer buffer_;
  ActiveModel model_;
  PortState portState_;
  cli::ConsoleHost host_{std::cerr, true, false};
  QtClock clock_;
  ProgrammerPort port_;
  WireCount count_;
  ExchangeTimes times_;
  CountingLink link_;
  Engine engine_;
};

// Adds one latency per exchange to the measured time: 1000 exchanges in 2.00 s give 3.0 s at 1 ms
// and 18.0 s at 16 ms.
void PrintLine(const char* label, const Measured& m) {
  std::cout << "   " << label << ": " << m.exchanges << " exchanges, " << Format("%.2f s", m.seconds) << " at " << kBaud
            << " baud";
  // Each exchange waits for its answer, which such an adapter holds back by its latency.
  for (const double latency : kLatenciesMs)
    std::cout << ", " << Format("%.1f s", m.seconds + static_cast<double>(m.exchanges) * latency / 1000.0) << " at "
              << Format("%g", latency) << " ms";
  std::cout << "\n";
}

}  // namespace

// argv[1] is the mode flag, so the model and word count are the second and third arguments; a
// WORDS that is not a number gives 0 through atoi.
int RunVerifyExtentRow(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::string modelName = argc > 2 ? argv[2] : "PIC16(L)F1938";
  const int words = argc > 3 ? std::atoi(argv[3]) : 1024;
  DeviceTable table;
  if (LoadDeviceFile(HALVREN_APP_DIR, table).status != DeviceFileStatus::Loaded) {
    std::cerr << "halvren-bench: no device file in " << HALVREN_APP_DIR << "\n";
    return 1;
  }
  // Number 0 means the name is not in the table.
  const int number = FindModelNumber(table, modelName);
  if (number == 0) {
    std::cerr << "halvren-bench: no model " << modelName << "\n";
    return 1;
  }
  const std::string simPart = PartName(table.model(number).name, IdMatch::F);
  Rig rig(table, number);
  std::cerr << "verify extent: Program All, then Verify of the whole chip...\n";
  // Each run goes only when the one before succeeded, so a failed run leaves the rest with ok
  // false and the row ends with exit code 1.
  const Measured before = rig.run(simPart, words, false, {&Engine::StartProgramAll, &Engine::StartVerify});
  std::cerr << "verify extent: Program All with Verify after Programming...\n";
  const Measured after = before.ok ? rig.run(simPart, words, true, {&Engine::StartProgramAll}) : Measured{};
  std::cerr << "verify extent: the same with a full image...\n";
  const int full = rig.flashSize();
  const Measured fullBefore =
      after.ok ? rig.run(simPart, full, false, {&Engine::StartProgramAll, &Engine::StartVerify}) : Measured{};
  const Measured fullAfter = fullBefore.ok ? rig.run(simPart, full, true, {&Engine::StartProgramAll}) : Measured{};
  if (!fullAfter.ok) return 1;

  std::cout << "7. Program All + Verify after Programming, " << modelName << ", " << words
            << "-word image (times at 1 and 16 ms answer latency projected: one latency per exchange)\n";
  PrintLine("before (whole chip read back)", before);
  PrintLine("after (written pages read back)", after);
  // The exchange ratio of the two small-image runs: 300 exchanges after against 1200 before prints
  // 0.250.
  std::cout << "   after/before exchanges: " << Format("%.3f", static_cast<double>(after.exchanges) / before.exchanges)
            << "\n   full " << full << "-word image:\n";
  PrintLine("before", fullBefore);
  PrintLine("after", fullAfter);
  return 0;
}

}  // namespace halvren::bench
