// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the chip's trace lines write a word and a time.
#include <cstdio>
#include <string>

namespace halvren::sim {

// A 16-bit word as four hex digits: "3FFF".
inline std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFFu);
  return text;
}

// Seconds as milliseconds with three decimals: "2.500 ms".
inline std::string Ms(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f ms", seconds * 1000.0);
  return text;
}

}  // namespace halvren::sim
