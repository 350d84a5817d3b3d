// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Breaks long words of a message so that long file paths wrap inside the message box.
#include <string>

namespace halvren {

// Words are longer than this before they are broken.
inline constexpr std::size_t kLongWordLength = 55;

// Drops one trailing "\r\n", then breaks every word (blank-separated, within
// "\r\n"-separated lines) longer than 55 characters once: after its last path
// separator among its first 55 characters, or failing that after its last "_" there.
// Both "\\" and "/" are path separators.
// The break inserted is "\r\n"; words with no break point stay whole.
std::string BreakLongWords(const std::string& text);

}  // namespace halvren
