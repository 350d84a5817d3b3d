// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rounds' figures gathered across rounds, one entry a round, for their spreads in
// the report.
#include <vector>

#include "bench_figures.h"

namespace halvren::bench {

// What the window's and the minimal client's threads did in a set of rounds, side by
// side: processor time (us) and context switches per step, and the exchange times.
struct ThreadFigures {
  std::vector<double> cpus, switches, clientCpus, clientSwitches;
  std::vector<ExchangeTimeFigures> exchanges, clientExchanges;

  void add(const Round& round);
};

struct RoundsSummary {
  // Emulated rounds: the window's seconds and their ratio to the floor, its steps per
  // second; the client's seconds and ratio, the window against the client; the same
  // for halvren-cli; the status line's repaints.
  std::vector<double> secs, ratios, rates, replays, replayRatios, shares, clis, cliRatios, cliShares, repaints;
  // Rounds without emulation: steps per second of the window and of the client, and
  // each against its own emulated round (the headroom factor).
  std::vector<double> rawRates, rawReplayRates, headrooms, replayHeadrooms;
  ThreadFigures threads, rawThreads;
};

RoundsSummary SummariseRounds(const std::vector<Round>& emulated, const std::vector<Round>& unemulated);

}  // namespace halvren::bench
