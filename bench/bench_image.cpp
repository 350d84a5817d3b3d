// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_image.h"

#include <algorithm>

#include "buffer/hex_writer.h"
#include "devices/active_model.h"

namespace halvren::bench {

// Builds program images whose contents are varied but the same on every run: FillImage draws each
// FLASH word and EEPROM byte from a fixed-seed xorshift generator, and WriteFullImageFile sizes
// and erases the buffer for a model before filling all of it and writing the HEX file.
void FillImage(MemoryBuffer& buffer, std::int32_t flashWords, std::int32_t eepromBytes) {
  std::uint32_t seed = 0x2545F491u;
  const auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
  };
  const std::int32_t words = std::min(flashWords, flashWordsInUse(buffer));
  for (std::int32_t i = 0; i < words; ++i) {
    std::int32_t w = static_cast<std::int32_t>(next() & 0x3FFF);
    // Each word keeps 14 bits. A draw equal to the erased word is changed to 0x3FFE, so no word
    // keeps its erased value.
    if (w == kErasedFlashWord) w = 0x3FFE;
    buffer.flash[static_cast<std::size_t>(i)] = w;
  }
  const std::int32_t bytes = std::min(eepromBytes, eepromBytesInUse(buffer));
  for (std::int32_t i = 0; i < bytes; ++i) {
    std::int32_t b = static_cast<std::int32_t>(next() & 0xFF);
    if (b == kErasedEepromByte) b = 0xFE;
    buffer.eeprom[static_cast<std::size_t>(i)] = b;
  }
  buffer.config[1] = buffer.configErased[1];
  buffer.config[2] = buffer.configErased[2];
}

FileWriteResult WriteFullImageFile(const DeviceTable& devices, int modelNumber, const std::string& path,
                                   MemoryBuffer& image) {
  ActiveModel model;
  model.index = modelNumber;
  ActivateModel(devices, model, image);
  resetBuffer(image);
  FillImage(image, image.flashSize, image.eepromSize);
  return writeHexFile(path, image);
}

}  // namespace halvren::bench
