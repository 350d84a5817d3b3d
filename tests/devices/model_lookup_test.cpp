// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/model_lookup.h"

#include <gtest/gtest.h>

namespace halvren {
namespace {

// Builds a table that holds only names, in the given order; the expected numbers below are 1-based
// positions in it, and 0 means no match.
DeviceTable tableOf(std::initializer_list<const char*> names) {
  DeviceTable table;
  for (const char* name : names) {
    DeviceModel model;
    model.name = name;
    table.models.push_back(model);
  }
  return table;
}

TEST(FindModelNumber, MatchesByNameAndByEitherVoltageRange) {
  const DeviceTable table = tableOf({"PIC12(L)F1822", "PIC16F1827", "PIC16(L)F1827", "PIC16LF1847"});
  const struct {
    const char* typed;
    int number;
  } cases[] = {
      {"PIC12(L)F1822", 1}, {"pic12(l)f1822", 1}, {"PIC12F1822", 1}, {"pic12lf1822", 1},
      {"PIC16F1827", 2},     // the exact name comes first in the database
      {"PIC16LF1827", 3},    {"PIC16LF1847", 4},  {"PIC16F1847", 0},   // no "(L)": only as written
      {"PIC12F182", 0},      {"PIC12LLF1822", 0}, {"PIC12()F1822", 0}, {"", 0},
  };
  // Case is ignored, and "(L)" in a table name stands for an optional L, so PIC12F1822 and
  // pic12lf1822 both give 1, while a table name written without it, such as PIC16LF1847, matches
  // only that exact spelling.
  for (const auto& c : cases) EXPECT_EQ(FindModelNumber(table, c.typed), c.number) << c.typed;
}

}  // namespace
}  // namespace halvren
