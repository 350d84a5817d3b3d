// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a production run did with the chips put in the socket, for its summary line and
// its exit code.
#include <string>

namespace halvren::production {

struct BatchTally {
  int passed = 0;       // programmed and verified
  int failed = 0;       // programmed, or partly programmed, and not verified
  int wrongChips = 0;   // another part or an unknown chip: nothing written

  // The chips the run wrote to, which --count counts.
  int attempted() const { return passed + failed; }
};

// "12 programmed, 1 failed" (12 passed, 1 did not), with ", 2 wrong chips skipped" when there were any.
std::string SummaryText(const BatchTally& tally);

}  // namespace halvren::production
