// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pieces of a device-file value made of hexadecimal words, such as "deviceid:" and
// "checksummask:".
#include <cstdint>
#include <string_view>
#include <vector>

namespace halvren {

// The words of a value, split at blanks and tabs; runs of them separate one word.
std::vector<std::string_view> BlankSeparatedWords(std::string_view text);

// One to four hexadecimal digits of either case; -1 for anything else.
std::int32_t HexWordValue(std::string_view digits);

}  // namespace halvren
