// SPDX-License-Identifier: GPL-3.0-or-later
#include "paired_slices.h"

#include <iostream>
#include <ostream>

#include "bench_image.h"
#include "exchange_replay.h"
#include "report_text.h"
#include "sim_launcher.h"
#include "window_simulator.h"

namespace halvren::bench {

// Alternates the window and the minimal client over the same short Program All, pair by pair.
// windowSlice points the window at a fresh simulator, runs Program All and keeps the bytes it
// sent. clientSlice restarts the simulator and replays those bytes. Both lambdas append to result,
// so a failure returns the pairs done so far with ok false.
PairedSlices MeasurePairedSlices(BenchApp& app, SettingsStore& settings, int comNumber, const std::string& simPart,
                                 long baud, int sliceWords, int pairs) {
  PairedSlices result;
  MemoryBuffer& buffer = app.application().state.buffer;
  // The image is filled once, and every window slice sends it again.
  resetBuffer(buffer);
  FillImage(buffer, sliceWords, 0);
  app.application().form.updatedisplay();
  const std::vector<std::string> arguments{"--part", simPart, "--baud", std::to_string(baud)};
  sim::SimLauncher sim;
  Transcript sent;  // Program All sends the same bytes every time

  const auto windowSlice = [&]() -> bool {
    if (!PointWindowAtSimulator(sim, app, settings, comNumber, arguments, baud)) return false;
    Transcript recorded;
    const ButtonRun slice = app.run("Command1", &recorded);
    if (!slice.ok) {
      std::cerr << "halvren-bench: Program All ended with: " << slice.status << "\n";
      return false;
    }
    result.windowSeconds.push_back(slice.seconds);
    result.windowExchanges.push_back(slice.exchange);
    // Overwritten each time with the same slice's floor.
    result.floorSeconds = slice.wire.wireFloorSeconds(static_cast<double>(baud));
    // The latest recording replaces the one the client replays next.
    sent = std::move(recorded);
    return true;
  };
  const auto clientSlice = [&]() -> bool {
    // The client's simulator is started directly and reached by its device path, not through the
    // window's COM port.
    if (!sim.start(HALVREN_SIM_PATH, arguments)) {
      std::cerr << "halvren-bench: " << sim.error() << "\n";
      return false;
    }
    const ReplayResult replayed = ReplayTranscript(sim.devicePath(), sent);
    if (!replayed.ok) {
      std::cerr << "halvren-bench: replay: " << replayed.error << "\n";
      return false;
    }
    result.clientSeconds.push_back(replayed.seconds);
    result.clientExchanges.push_back(replayed.exchange);
    return true;
  };

  for (int p = 0; p < pairs; ++p) {
    std::cerr << "paired slices: pair " << p + 1 << " of " << pairs << "...\n";
    // The client replays the window's bytes, so the first pair starts with the window.
    const bool ok = p % 2 == 0 ? windowSlice() && clientSlice() : clientSlice() && windowSlice();
    if (!ok) return result;
  }
  sim.stop();
  result.ok = true;
  return result;
}

void PrintPairedSlices(std::ostream& out, const PairedSlices& slices, long baud, int sliceWords) {
  std::vector<double> ratios;
  // Ratios pair the runs by index, only as far as the shorter list goes; a ratio above 1 means the
  // window took longer.
  for (std::size_t i = 0; i < slices.windowSeconds.size() && i < slices.clientSeconds.size(); ++i)
    ratios.push_back(slices.windowSeconds[i] / slices.clientSeconds[i]);
  out << "7. paired slices, Program All of the first " << sliceWords << " FLASH words at " << baud
      << " baud, the window and the minimal client in turn, " << ratios.size()
      << " pairs: the application against the minimal client " << SpreadText(ratios, "%.4f") << "; window "
      << SpreadText(slices.windowSeconds, "%.3f s") << ", minimal client "
      << SpreadText(slices.clientSeconds, "%.3f s") << ", wire floor " << Format("%.3f s", slices.floorSeconds)
      << "\n   their exchanges, " << ExchangeTimesText(slices.windowExchanges, slices.clientExchanges) << "\n";
}

}  // namespace halvren::bench
