// SPDX-License-Identifier: GPL-3.0-or-later
#include "buffer/memory_buffer.h"

namespace halvren {
namespace {

std::int32_t lastProgrammed(const std::vector<std::int32_t>& cells, std::int32_t inUse, std::int32_t erased) {
  for (std::int32_t i = inUse - 1; i >= 0; --i)
    if (cells[static_cast<std::size_t>(i)] != erased) return i;
  return -1;
}

}  // namespace

void resetBuffer(MemoryBuffer& buffer) {
  // A memory of size 0 or less still gets one element, so that no index 0 access can
  // fall outside the array; nothing shows, writes or programs that element.
  const auto cells = [](std::int32_t size) { return static_cast<std::size_t>(size > 0 ? size : 1); };
  buffer.flash.assign(cells(buffer.flashSize), kErasedFlashWord);
  buffer.eeprom.assign(cells(buffer.eepromSize), kErasedEepromByte);
  // Items beyond the model's configuration words hold 0, so a buffer of a two-word model
  // compares equal however a three-word model left it.
  const std::size_t inUse = static_cast<std::size_t>(configWordsInUse(buffer));
  for (std::size_t i = 1; i < buffer.config.size(); ++i) buffer.config[i] = i <= inUse ? buffer.configErased[i] : 0;
  buffer.userId.fill(kErasedFlashWord);
}

bool userIdsErased(const MemoryBuffer& buffer) {
  return std::all_of(buffer.userId.begin(), buffer.userId.end(), [](std::int32_t w) { return w == kErasedFlashWord; });
}

std::int32_t lastProgrammedFlashWord(const MemoryBuffer& buffer) {
  return lastProgrammed(buffer.flash, flashWordsInUse(buffer), kErasedFlashWord);
}

std::int32_t lastProgrammedEepromByte(const MemoryBuffer& buffer) {
  return lastProgrammed(buffer.eeprom, eepromBytesInUse(buffer), kErasedEepromByte);
}

}  // namespace halvren
