// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hexadecimal text: upper-case digits out, upper-case digits only accepted in.
#include <cstdint>
#include <string>
#include <string_view>

namespace halvren {

std::string hex2(std::int32_t value);         // low 8 bits, 2 digits
std::string hex2h(std::int32_t value);        // hex2 + "h"
std::string hex4(std::int32_t value);         // low 16 bits, 4 digits
std::string hex4h(std::int32_t value);        // hex4 + "h"
std::string hex6(std::int32_t value);         // low 24 bits, 6 digits
std::string hex4Swapped(std::int32_t value);  // hex4 with its bytes exchanged (HEX record order)
std::int32_t parseHex2(std::string_view text);  // 0..255, or -1
std::int32_t parseHex4(std::string_view text);  // 0..65535, or -1
// Checksum field of a HEX record text given without ":" and without its checksum.
std::string recordChecksum(std::string_view recordText);

}  // namespace halvren
