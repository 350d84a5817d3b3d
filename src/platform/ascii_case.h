// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Case conversion of ASCII letters only. Device file keys, script instructions, hex
// digits and model names are ASCII, and the result must not depend on the process
// locale (the Qt application sets it from the environment).
#include <string>
#include <string_view>

namespace halvren {

inline std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

inline std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace halvren
