// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/batch_tally.h"

namespace halvren::production {

// Builds the counts text, so 12 passed and 1 failed give "12 programmed, 1 failed".
std::string SummaryText(const BatchTally& tally) {
  std::string text = std::to_string(tally.passed) + " programmed, " + std::to_string(tally.failed) + " failed";
  // The wrong-chip part appears only when there was at least one; exactly one takes the singular,
  // so 2 gives ", 2 wrong chips skipped".
  if (tally.wrongChips > 0)
    text += ", " + std::to_string(tally.wrongChips) + (tally.wrongChips == 1 ? " wrong chip" : " wrong chips") + " skipped";
  return text;
}

}  // namespace halvren::production
