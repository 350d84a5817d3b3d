// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way this program reads a number from text: device file values, the stored
// model number, the wait instruction "wN" and every number the user types.
#include <cstdint>
#include <string_view>

namespace halvren {

// The number at the start of the text. Blanks, tabs and line feeds are skipped
// wherever they stand; then an optional sign, digits, an optional "." with digits and
// an optional exponent ("E" or "e", optional sign, digits). "&H" and "&O" start a
// hexadecimal or octal number (without sign: "&HFFFFFFFF" is 4294967295, not -1).
// Reading stops at the first character that cannot belong to the number; text
// without a number reads as 0. The decimal point is "." whatever the locale. A
// fraction goes to the nearest whole number, a half to the even neighbour.
// Beyond 32 bits: a value outside the 32-bit signed range, however far, becomes the
// nearest end of the range (2147483647 or -2147483648), so an out-of-range entry
// stays out of any smaller range; never a wrapped or undefined value.
std::int32_t ReadNumber(std::string_view text);

// The same number before rounding, for the user prompts whose range checks apply to
// the number as read, fraction included (16.5 is not a port number).
double ReadNumberExact(std::string_view text);

// Rounds half to even and clamps to the 32-bit signed range.
std::int32_t RoundToInt32(double value);

}  // namespace halvren
