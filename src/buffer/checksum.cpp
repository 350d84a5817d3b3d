// SPDX-License-Identifier: GPL-3.0-or-later
#include "buffer/checksum.h"

#include "buffer/hex_text.h"

namespace halvren {
std::uint16_t imageChecksum(const MemoryBuffer& buffer, const ConfigMasks& masks) {
  std::uint32_t sum = 0;
  const std::int32_t protect = buffer.map.codeProtectBits;
  // All the map's code protection bits set means unprotected, so every FLASH word in use counts,
  // each masked to the erased word's bits.
  if ((buffer.config[1] & protect) == protect) {
    const std::int32_t words = flashWordsInUse(buffer);
    for (std::int32_t i = 0; i < words; ++i)
      if (i != buffer.map.oscCalWord)
        sum += static_cast<std::uint32_t>(buffer.flash[static_cast<std::size_t>(i)] & kErasedFlashWord);
  } else {
    // Each ID shifts the sum four bits left, so IDs whose low nibbles are 1, 2, 3 and 4 give
    // 0x1234.
    for (const std::int32_t id : buffer.userId) sum = (sum << 4) | static_cast<std::uint32_t>(id & 0xF);
  }
  // Items run from 1, since item 0 of the masks and of config is unused.
  for (int i = 1; i <= configWordsInUse(buffer); ++i) {
    const auto item = static_cast<std::size_t>(i);
    sum += static_cast<std::uint32_t>(buffer.config[item] & masks[item]);
  }
  return static_cast<std::uint16_t>(sum & 0xFFFF);
}

std::string checksumText(std::uint16_t checksum) { return hex4h(checksum); }

}  // namespace halvren
