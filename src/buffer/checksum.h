// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The checksum Microchip's tools show for a device image, so that a user can compare it
// with what the build tools printed. The code protection bits of the first
// configuration word (the map's codeProtectBits: bit 7 on the PIC1xF1 parts, bit 13 or
// others on the classic ones) choose how it is made: unprotected (all of them 1), every
// FLASH word plus each configuration word ANDed with its mask; protected, the low nibbles
// of the four user IDs as one 16-bit number (the first ID's nibble highest) plus the
// masked configuration words. The factory oscillator calibration word (12F629 family)
// never counts, nor does EEPROM; carries past 16 bits are dropped.
#include <array>
#include <cstdint>
#include <string>

#include "buffer/memory_buffer.h"

namespace halvren {

// Items 1 to 3: the bits of the configuration words the checksum counts,
// which are the bits the part implements. Item 0 is unused.
using ConfigMasks = std::array<std::int32_t, 4>;
inline constexpr ConfigMasks kAllConfigBits{0, 0x3FFF, 0x3FFF, 0x3FFF};

std::uint16_t imageChecksum(const MemoryBuffer& buffer, const ConfigMasks& masks);

// "6712h".
std::string checksumText(std::uint16_t checksum);

}  // namespace halvren
