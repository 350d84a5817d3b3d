// Fuzz target: any bytes as a device file, then every model it yields activated and
// its buffer re-created, as start-up and the model dialog do.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "buffer/memory_buffer.h"
#include "devices/active_model.h"
#include "devices/device_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const halvren::DeviceTable table = halvren::ParseDeviceText(text);
  for (int number = 1; number <= table.count(); ++number) {
    halvren::ActiveModel active;
    halvren::MemoryBuffer buffer;
    active.index = number;
    halvren::ActivateModel(table, active, buffer);
    halvren::ModelSizeProblem(table.model(number));
    // Activation keeps the sizes within what the HEX layout addresses, so no size
    // written in the file can make this allocation run away.
    halvren::resetBuffer(buffer);
  }
  return 0;
}
