// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Program images for the runs: every FLASH word and EEPROM byte of the model in use
// (none of them erased, so Program All writes the whole chip), or only the first
// FLASH words for the shorter runs of the baud-rate sweep.
#include <cstdint>

#include <string>

#include "buffer/file_contents.h"
#include "buffer/memory_buffer.h"
#include "devices/device_table.h"

namespace halvren::bench {

// Fills the first flashWords words and eepromBytes bytes of the buffer (already sized
// by the model) with varied, never erased values; the rest stays as it is. The
// configuration words keep their erased values, so no protection is switched on.
void FillImage(MemoryBuffer& buffer, std::int32_t flashWords, std::int32_t eepromBytes);

}  // namespace halvren::bench

namespace halvren::bench {

// The model's full image (FillImage over all of FLASH and EEPROM) into `image`, sized
// and erased for the model first, and written to `path` by the program's own HEX writer.
FileWriteResult WriteFullImageFile(const DeviceTable& devices, int modelNumber, const std::string& path,
                                   MemoryBuffer& image);

}  // namespace halvren::bench
