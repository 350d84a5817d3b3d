// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_print.h"

#include <algorithm>
#include <ostream>
#include <string>

#include "report_text.h"
#include "round_summary.h"

namespace halvren::bench {

namespace {

// Builds one indented line for a thread from four sets of per-step figures, each shown through
// SpreadText as its median, with the range and run count when there is more than one run; emulated
// and unemulated sets sit side by side so the wire emulation's cost can be read off.
std::string ThreadLine(const char* whose, const std::vector<double>& cpu, const std::vector<double>& rawCpu,
                       const std::vector<double>& sw, const std::vector<double>& rawSw) {
  return std::string("   ") + whose + " thread per step: processor time " + SpreadText(cpu, "%.1f us") +
         " emulated, " + SpreadText(rawCpu, "%.1f us") + " without emulation; context switches " +
         SpreadText(sw, "%.2f") + " emulated, " + SpreadText(rawSw, "%.2f") + " without emulation\n";
}

// Lines 1 to 3: the rounds against the wire floor, the minimal client and halvren-cli.
void PrintRounds(std::ostream& out, const BenchFigures& f, long baud) {
  // Requires at least one emulated round, which PrintReport checks before calling; the byte, step
  // and wait counts and the wire floor come from the first round alone, while every other figure
  // is spread over all rounds by SummariseRounds.
  const Round& first = f.emulated.front();
  const RoundsSummary s = SummariseRounds(f.emulated, f.unemulated);
  out << "  wire: " << first.bytesSent << " bytes sent, " << first.bytesReceived << " received, " << first.steps
      << " steps; script waits " << Format("%.3f", first.waitSeconds) << " s\n";
  out << "1. wire floor at " << baud << " baud: " << Format("%.3f s", first.floorSeconds) << "\n";
  out << "2. measured at " << baud << " baud (simulator emulating the wire): " << SpreadText(s.secs, "%.3f s")
      << "; ratio to the floor " << SpreadText(s.ratios, "%.4f") << "\n";
  out << "   the same exchanges by a minimal client (blocking reads, no Qt) against the same simulator: "
      << SpreadText(s.replays, "%.3f s") << "; ratio to the floor " << SpreadText(s.replayRatios, "%.4f")
      << "\n   the application against the minimal client: " << SpreadText(s.shares, "%.4f") << "\n";
  out << "   halvren-cli program (launch to exit, HEX file and start-up included): " << SpreadText(s.clis, "%.3f s")
      << "; ratio to the floor " << SpreadText(s.cliRatios, "%.4f") << "; against the minimal client "
      << SpreadText(s.cliShares, "%.4f") << "\n";
  // Repeats the medians of the three per-run timings on one line, the same middle values that head
  // the spreads above.
  out << "   columns: application window " << Format("%.3f s", SpreadOf(s.secs).median) << ", halvren-cli "
      << Format("%.3f s", SpreadOf(s.clis).median) << ", minimal client "
      << Format("%.3f s", SpreadOf(s.replays).median) << "\n";
  out << "3. no wire emulation: " << SpreadText(s.rawRates, "%.0f steps/s");
  // The unemulated rounds may be empty, and then the first-round time is left out; a spread of an
  // empty set prints as 0.
  if (!f.unemulated.empty()) out << " (" << Format("%.3f s", f.unemulated.front().seconds) << " for the first round)";
  out << "; at " << baud << " baud " << SpreadText(s.rates, "%.0f steps/s") << "; headroom factor "
      << SpreadText(s.headrooms, "%.1f")
      << "\n     (steps per second leave out the script's waits, which are the chip's time)\n"
      << "   the minimal client without wire emulation: " << SpreadText(s.rawReplayRates, "%.0f steps/s")
      << "; its headroom factor " << SpreadText(s.replayHeadrooms, "%.1f")
      << " (what this machine's pseudo-terminals and simulator allow any program)\n";
  out << ThreadLine("the application's", s.threads.cpus, s.rawThreads.cpus, s.threads.switches, s.rawThreads.switches)
      << ThreadLine("the minimal client's", s.threads.clientCpus, s.rawThreads.clientCpus, s.threads.clientSwitches,
                    s.rawThreads.clientSwitches);
  // Each figure in these two lines is a median taken over the rounds figure by figure, so the
  // numbers in one column can come from different rounds.
  out << "   Program All's exchanges at " << baud << " baud, "
      << ExchangeTimesText(s.threads.exchanges, s.threads.clientExchanges) << "\n   without emulation, "
      << ExchangeTimesText(s.rawThreads.exchanges, s.rawThreads.clientExchanges) << "\n";
  out << "   status line repainted " << SpreadText(s.repaints, "%.0f times") << " in an emulated round\n";
}

// Prints one row per sweep point in the given order; the two ratios are worked out here from the
// stored seconds, e.g. 2.5 s measured against a 2.0 s floor prints ratio 1.2500.
void PrintSweep(std::ostream& out, const std::vector<SweepPoint>& sweep, int sweepWords) {
  out << "sweep, Program All of the first " << sweepWords << " FLASH words:\n";
  for (const SweepPoint& s : sweep)
    out << Format("  %6.0f baud: floor %8.3f s, measured %8.3f s", s.baud, s.floorSeconds, s.measuredSeconds)
        << Format(", ratio %.4f; minimal client %8.3f s, ratio %.4f\n", s.measuredSeconds / s.floorSeconds,
                  s.replaySeconds, s.replaySeconds / s.floorSeconds);
}

}  // namespace

// Always prints the header, memory and start-up lines; the rounds, latency row, paired slices and
// sweep appear only when present, shown by a non-empty vector or an ok field.
void PrintReport(std::ostream& out, const BenchFigures& f, const BenchOptions& o) {
  out << "halvren-bench: " << f.modelName << ", " << f.flashWords << " FLASH words, " << f.eepromBytes
      << " EEPROM bytes; Program All then Verify of a full image\n";
  if (!f.emulated.empty()) PrintRounds(out, f, o.baud);
  out << "4. peak resident memory: " << Format("%.1f MiB", f.peakMiB) << "\n";
  out << "5. start-up to the window shown: "
      << SpreadText(SpreadOf(f.startups), static_cast<int>(f.startups.size()), "%.3f s")
      << "; loading the full HEX file (" << f.hexBytes << " bytes): "
      << SpreadText(SpreadOf(f.loads), static_cast<int>(f.loads.size()), "%.4f s") << "\n";
  if (f.latency.ok) PrintLatencyRow(out, f.latency, o.baud, o.latencyWords);
  // The paired slices cover at most the chip's FLASH: asking for 4096 words on a 2048-word part
  // passes 2048.
  if (f.paired.ok) PrintPairedSlices(out, f.paired, o.baud, std::min(o.pairWords, f.flashWords));
  if (!f.sweep.empty()) PrintSweep(out, f.sweep, o.sweepWords);
}

}  // namespace halvren::bench
