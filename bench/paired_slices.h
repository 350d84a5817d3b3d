// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application against the minimal client with the machine's drift taken out. On a
// shared virtual machine the same program's time moves by 5 to 10 % from one run of a
// couple of minutes to the next, more than the difference being measured. So the two
// take turns on short slices (Program All of the first FLASH words, the client
// replaying the window's bytes), the order swapped every pair, and each pair gives
// one ratio.
#include <iosfwd>
#include <string>
#include <vector>

#include "bench_app.h"
#include "platform/settings_store.h"

namespace halvren::bench {

struct PairedSlices {
  bool ok = false;
  std::vector<double> windowSeconds;  // one a pair
  std::vector<double> clientSeconds;
  std::vector<ExchangeTimeFigures> windowExchanges, clientExchanges;
  double floorSeconds = 0;  // the slice's wire floor
};

// Each slice runs against a fresh simulator emulating the wire at `baud`, on COM
// `comNumber` for the window. Leaves the buffer holding the slice's image.
PairedSlices MeasurePairedSlices(BenchApp& app, SettingsStore& settings, int comNumber, const std::string& simPart,
                                 long baud, int sliceWords, int pairs);

void PrintPairedSlices(std::ostream& out, const PairedSlices& slices, long baud, int sliceWords);

}  // namespace halvren::bench
