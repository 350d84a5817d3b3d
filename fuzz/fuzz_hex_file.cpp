// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: any bytes as a HEX file, read into a buffer of every memory size that
// the shipped device database gives, plus the degenerate sizes a hand-edited one can.
// Whatever the buffer then holds (also after a refused file, which leaves part of it
// loaded) must save as a file that reads back accepted and identical.
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "buffer/hex_reader.h"
#include "buffer/hex_writer.h"
#include "buffer/memory_buffer.h"
#include "devices/active_model.h"
#include "devices/device_table.h"
#include "null_ui_host.h"

namespace {

using Sizes = std::set<std::pair<std::int32_t, std::int32_t>>;

Sizes modelSizes() {
  Sizes sizes{{0, 0}, {1, 0}, {-5, -5}, {9, 3}};
  std::ifstream file(HALVREN_DEVICE_FILE, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const halvren::DeviceTable table = halvren::ParseDeviceText(text);
  for (int number = 1; number <= table.count(); ++number) {
    halvren::ActiveModel active;
    halvren::MemoryBuffer buffer;
    active.index = number;
    halvren::ActivateModel(table, active, buffer);
    sizes.insert({buffer.flashSize, buffer.eepromSize});
  }
  return sizes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Sizes sizes = modelSizes();
  static halvren::fuzz::NullUiHost ui;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& [flash, eeprom] : sizes) {
    halvren::MemoryBuffer buffer;
    buffer.flashSize = flash;
    buffer.eepromSize = eeprom;
    buffer.configErased = {0, 0x3FFF, 0x3FFF};
    halvren::resetBuffer(buffer);
    halvren::readHexText(text, buffer, ui);
    if (!halvren::hexLayoutHolds(buffer)) continue;
    halvren::MemoryBuffer again;
    again.flashSize = flash;
    again.eepromSize = eeprom;
    again.configErased = buffer.configErased;
    halvren::resetBuffer(again);
    if (!halvren::readHexText(halvren::hexFileText(buffer), again, ui)) std::abort();
    if (again.flash != buffer.flash || again.eeprom != buffer.eeprom || again.config != buffer.config) std::abort();
  }
  return 0;
}
