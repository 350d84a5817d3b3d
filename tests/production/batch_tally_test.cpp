// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/batch_tally.h"

#include <gtest/gtest.h>

namespace halvren::production {
namespace {

// The first two counts always appear; the wrong-chip part appears only when its count is above
// zero, and takes "chips" for more than one.
TEST(BatchTally, SummaryCountsPassedFailedAndWrongChips) {
  const struct {
    BatchTally tally;
    const char* text;
  } cases[] = {
      {{0, 0, 0}, "0 programmed, 0 failed"},
      {{12, 1, 0}, "12 programmed, 1 failed"},
      {{3, 0, 1}, "3 programmed, 0 failed, 1 wrong chip skipped"},
      {{0, 2, 4}, "0 programmed, 2 failed, 4 wrong chips skipped"},
  };
  for (const auto& c : cases) EXPECT_EQ(SummaryText(c.tally), c.text);
  // attempted() adds the programmed and failed counts and leaves out skipped wrong chips: 12 + 1 =
  // 13.
  EXPECT_EQ((BatchTally{12, 1, 4}).attempted(), 13);
}

}  // namespace
}  // namespace halvren::production
