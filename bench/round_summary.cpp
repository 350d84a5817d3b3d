// SPDX-License-Identifier: GPL-3.0-or-later
#include "round_summary.h"

namespace halvren::bench {

void ThreadFigures::add(const Round& round) {
  // Processor time goes from seconds to microseconds before perStep, matching the us the report
  // prints; the exchange figures are stored whole, one per round.
  cpus.push_back(round.perStep(round.cpuSeconds * 1e6));
  switches.push_back(round.perStep(static_cast<double>(round.contextSwitches)));
  clientCpus.push_back(round.perStep(round.replayCpuSeconds * 1e6));
  clientSwitches.push_back(round.perStep(static_cast<double>(round.replayContextSwitches)));
  exchanges.push_back(round.exchange);
  clientExchanges.push_back(round.replayExchange);
}

// Every emulated list gets one entry a round, in round order, so entries at the same index in
// different lists belong to the same round.
RoundsSummary SummariseRounds(const std::vector<Round>& emulated, const std::vector<Round>& unemulated) {
  RoundsSummary s;
  for (const Round& round : emulated) {
    s.secs.push_back(round.seconds);
    s.ratios.push_back(round.seconds / round.floorSeconds);
    s.rates.push_back(round.stepsPerSecond());
    s.replays.push_back(round.replaySeconds);
    s.replayRatios.push_back(round.replaySeconds / round.floorSeconds);
    s.shares.push_back(round.seconds / round.replaySeconds);
    s.clis.push_back(round.cliSeconds);
    s.cliRatios.push_back(round.cliSeconds / round.floorSeconds);
    s.cliShares.push_back(round.cliSeconds / round.replaySeconds);
    s.repaints.push_back(round.statusRepaints);
    s.threads.add(round);
  }
  for (std::size_t i = 0; i < unemulated.size(); ++i) {
    s.rawRates.push_back(unemulated[i].stepsPerSecond());
    s.rawThreads.add(unemulated[i]);
    s.rawReplayRates.push_back(unemulated[i].replayStepsPerSecond());
    // Headroom pairs unemulated round i with emulated round i, so there are only as many headroom
    // entries as the shorter list has rounds: three unemulated and two emulated rounds give two.
    if (i < s.rates.size()) {
      s.headrooms.push_back(unemulated[i].stepsPerSecond() / s.rates[i]);
      s.replayHeadrooms.push_back(unemulated[i].replayStepsPerSecond() / emulated[i].replayStepsPerSecond());
    }
  }
  return s;
}

}  // namespace halvren::bench
