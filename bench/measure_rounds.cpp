// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure_rounds.h"

#include <algorithm>
#include <chrono>
#include <iostream>

#include "bench_image.h"
#include "buffer/hex_commands.h"

namespace halvren::bench {

namespace {

// The window's Program All and Verify of one round, summed.
Round WindowRound(const ButtonRun& program, const ButtonRun& verify, long baud) {
  // Drives the bench's timed runs through a BenchSession. Each round times the window with the
  // wire emulated, replays the bytes it sent through the minimal client, and times halvren-cli. It
  // then repeats the window and the replay without emulation. TimeHexLoads and MeasureSweep time
  // the HEX loads and Program All at each sweep rate. Results are appended to the figures as they
  // are made, so a failure leaves what was measured before it in place.
  Round round;
  round.add(program, static_cast<double>(baud));
  round.add(verify, static_cast<double>(baud));
  return round;
}

bool MeasureRound(BenchSession& session, const BenchOptions& o, int r, const std::string& modelName,
                  const std::string& hexPath, BenchFigures& figures) {
  ButtonRun program, verify;
  std::cerr << "round " << r + 1 << ": " << o.baud << " baud emulated...\n";
  // Round 0 uses the simulator the caller already set up; every later round restarts it.
  if (r > 0 && !session.useSimulator(o.baud, true)) return false;
  // Only the emulated run records its bytes; both replays send these same transcripts.
  Transcript programSent, verifySent;
  if (!session.programAndVerify(program, verify, &programSent, &verifySent)) return false;
  Round e = WindowRound(program, verify, o.baud);
  std::cerr << "  " << e.seconds << " s, floor " << e.floorSeconds << " s\n";

  std::cerr << "round " << r + 1 << ": the same exchanges by the minimal client...\n";
  const ReplayResult replayed = session.replay(o.baud, {&programSent, &verifySent});
  if (!replayed.ok) return false;
  e.addReplay(replayed);
  std::cerr << "  " << e.replaySeconds << " s\n";

  std::cerr << "round " << r + 1 << ": halvren-cli program...\n";
  e.cliSeconds = session.commandLine(o.baud, modelName, hexPath);
  // A negative time marks a failed command-line run.
  if (e.cliSeconds < 0) return false;
  std::cerr << "  " << e.cliSeconds << " s\n";
  figures.emulated.push_back(e);

  std::cerr << "round " << r + 1 << ": no wire emulation...\n";
  if (!session.useSimulator(0, true)) return false;
  if (!session.programAndVerify(program, verify)) return false;
  // The floor is still worked out at o.baud, the emulated rate.
  Round u = WindowRound(program, verify, o.baud);
  std::cerr << "  " << u.seconds << " s\n";

  std::cerr << "round " << r + 1 << ": the minimal client without wire emulation...\n";
  const ReplayResult rawReplayed = session.replay(0, {&programSent, &verifySent});
  if (!rawReplayed.ok) return false;
  u.addReplay(rawReplayed);
  std::cerr << "  " << u.replaySeconds << " s\n";
  figures.unemulated.push_back(u);
  return true;
}

}  // namespace

std::vector<double> TimeHexLoads(BenchApp& app, const std::string& folder, int runs) {
  std::vector<double> loads;
  // A run count of zero or less still times one load.
  for (int r = 0; r < std::max(runs, 1); ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    openHexFile("full.hex", folder, app.application().state.buffer, app.application().form);
    loads.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return loads;
}

bool MeasureRounds(BenchSession& session, const BenchOptions& options, const std::string& modelName,
                   const std::string& hexPath, BenchFigures& figures) {
  // With runs at zero or below, no round is measured and the result is true.
  for (int r = 0; r < options.runs; ++r)
    if (!MeasureRound(session, options, r, modelName, hexPath, figures)) return false;
  return true;
}

bool MeasureSweep(BenchSession& session, BenchApp& app, const BenchOptions& options, std::vector<SweepPoint>& sweep) {
  MemoryBuffer& buffer = app.application().state.buffer;
  for (const long baud : options.sweepBauds) {
    std::cerr << "sweep: " << baud << " baud...\n";
    if (!session.useSimulator(baud, true)) return false;
    resetBuffer(buffer);
    // Only the first sweepWords FLASH words are filled, with no EEPROM.
    FillImage(buffer, options.sweepWords, 0);
    app.application().form.updatedisplay();
    Transcript sent;
    const ButtonRun program = app.run("Command1", &sent);
    if (!program.ok) {
      std::cerr << "halvren-bench: Program All ended with: " << program.status << "\n";
      return false;
    }
    // The client replays at the same rate the window ran at.
    const ReplayResult replayed = session.replay(baud, {&sent});
    if (!replayed.ok) return false;
    // Each point holds the rate, the wire floor at it, the window's time and the client's.
    sweep.push_back({static_cast<double>(baud), program.wire.wireFloorSeconds(static_cast<double>(baud)),
                     program.seconds, replayed.seconds});
  }
  return true;
}

}  // namespace halvren::bench
