// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A whole number typed on the command line for an address, a count or a serial number:
// decimal digits, or hexadecimal digits after "&H" (as the program's other number
// entries take them) or "0x". Unlike the lenient reader of device-file values, the whole
// text must be the number, so "0x1O0" or "12,5" is refused rather than read as a
// different value.
#include <cstdint>
#include <optional>
#include <string_view>

namespace halvren::production {

// The number, or nothing when the text is not exactly one number of at most 32 bits.
std::optional<std::uint32_t> ReadWholeNumber(std::string_view text);
// The same up to 64 bits, decimal only when `decimalOnly`: the serial file, which holds
// the number in decimal and may hold one past the last that fits in a batch's bytes.
std::optional<std::uint64_t> ReadWholeNumber64(std::string_view text, bool decimalOnly = false);

}  // namespace halvren::production
