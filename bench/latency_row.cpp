// SPDX-License-Identifier: GPL-3.0-or-later
#include "latency_row.h"

#include <iostream>
#include <ostream>

#include "bench_image.h"
#include "report_text.h"
#include "sim_launcher.h"
#include "window_simulator.h"

namespace halvren::bench {

// Counts the exchanges and wire floor of one full Program All + Verify. Then, for each latency, it
// restarts the simulator holding answers back, times a slice, and projects the slice's cost per
// exchange above its floor onto the full count. The buffer is refilled before each run. Any
// failure returns the row with ok still false and with the points gathered so far.
LatencyRow MeasureLatencyRow(BenchApp& app, SettingsStore& settings, int comNumber, const std::string& simPart,
                             long baud, int sliceWords, const std::vector<double>& latenciesMs) {
  LatencyRow row;
  MemoryBuffer& buffer = app.application().state.buffer;
  sim::SimLauncher sim;

  std::cerr << "latency: counting the exchanges of the full Program All + Verify...\n";
  if (!PointWindowAtSimulator(sim, app, settings, comNumber, {"--part", simPart}, baud)) return row;
  resetBuffer(buffer);
  FillImage(buffer, buffer.flashSize, buffer.eepromSize);
  app.application().form.updatedisplay();
  const ButtonRun program = app.run("Command1");
  // Verify runs only when Program All succeeded, and the message below names the status of
  // whichever run failed first.
  const ButtonRun verify = program.ok ? app.run("Command5") : ButtonRun{};
  if (!program.ok || !verify.ok) {
    std::cerr << "halvren-bench: the full run ended with: " << (program.ok ? verify.status : program.status) << "\n";
    return row;
  }
  row.fullExchanges = program.wire.requests + verify.wire.requests;
  row.fullFloorSeconds = program.wire.wireFloorSeconds(static_cast<double>(baud)) +
                         verify.wire.wireFloorSeconds(static_cast<double>(baud));

  for (const double latency : latenciesMs) {
    std::cerr << "latency: " << latency << " ms, Program All of the first " << sliceWords << " FLASH words...\n";
    const std::vector<std::string> arguments{"--part", simPart, "--baud", std::to_string(baud), "--answer-latency",
                                             Format("%g", latency)};
    if (!PointWindowAtSimulator(sim, app, settings, comNumber, arguments, baud)) return row;
    resetBuffer(buffer);
    // The slice holds only the first sliceWords FLASH words and no EEPROM.
    FillImage(buffer, sliceWords, 0);
    app.application().form.updatedisplay();
    const ButtonRun slice = app.run("Command1");
    // A slice with no requests is refused, since the cost per exchange below divides by its count.
    if (!slice.ok || slice.wire.requests == 0) {
      std::cerr << "halvren-bench: Program All ended with: " << slice.status << "\n";
      return row;
    }
    LatencyPoint point;
    point.latencyMs = latency;
    point.sliceExchanges = slice.wire.requests;
    point.sliceSeconds = slice.seconds;
    point.sliceFloorSeconds = slice.wire.wireFloorSeconds(static_cast<double>(baud));
    // For example, a 2.0 s slice with a 0.5 s floor over 1000 exchanges costs 1.5 ms each; with a
    // full run of 100000 exchanges and a 40 s floor, the projection is 40 + 150 = 190 s.
    const double perExchange = (point.sliceSeconds - point.sliceFloorSeconds) / static_cast<double>(point.sliceExchanges);
    point.projectedSeconds = row.fullFloorSeconds + perExchange * static_cast<double>(row.fullExchanges);
    row.points.push_back(point);
  }
  sim.stop();
  row.ok = true;
  return row;
}

void PrintLatencyRow(std::ostream& out, const LatencyRow& row, long baud, int sliceWords) {
  out << "6. adapter latency, Program All + Verify of the full image at " << baud << " baud (" << row.fullExchanges
      << " exchanges): wire floor " << Format("%.3f s", row.fullFloorSeconds) << "\n";
  for (const LatencyPoint& p : row.points) {
    // The same cost per exchange as in the projection, in milliseconds.
    const double perExchangeMs =
        (p.sliceSeconds - p.sliceFloorSeconds) / static_cast<double>(p.sliceExchanges) * 1000.0;
    out << "   " << Format("%5g", p.latencyMs) << " ms: projected " << Format("%.1f s", p.projectedSeconds) << " ("
        << Format("%.1f min", p.projectedSeconds / 60.0) << "), ratio to the floor "
        << Format("%.1f", p.projectedSeconds / row.fullFloorSeconds) << "; measured " << Format("%.3f s", p.sliceSeconds)
        << " for " << p.sliceExchanges << " exchanges (Program All of the first " << sliceWords
        << " FLASH words), " << Format("%.3f ms", perExchangeMs) << " per exchange above the wire\n";
  }
}

}  // namespace halvren::bench
