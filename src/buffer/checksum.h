// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The checksum Microchip's tools show for a device image, so that a user can compare it
// with what the build tools printed. CONFIG1 bit 7 (CP) chooses how it is made:
// unprotected, every FLASH word plus each configuration word ANDed with its mask;
// protected, the low nibbles of the four user IDs as one 16-bit number (8000h's nibble
// highest) plus the masked configuration words. EEPROM never counts; carries past 16
// bits are dropped.
#include <array>
#include <cstdint>
#include <string>

#include "buffer/memory_buffer.h"

namespace halvren {

// Items 1 to 3: the bits of the configuration words at 8007h-8009h the checksum counts,
// which are the bits the part implements. Item 0 is unused.
using ConfigMasks = std::array<std::int32_t, 4>;
inline constexpr ConfigMasks kAllConfigBits{0, 0x3FFF, 0x3FFF, 0x3FFF};

std::uint16_t imageChecksum(const MemoryBuffer& buffer, const ConfigMasks& masks);

// "6712h".
std::string checksumText(std::uint16_t checksum);

}  // namespace halvren
