// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: any bytes as a device file, read from a real file the way start-up reads
// it, then every model it yields activated and its buffer re-created, as start-up and
// the model dialog do. The file must give the same table as its text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "buffer/memory_buffer.h"
#include "devices/active_model.h"
#include "devices/device_table.h"

namespace {

// A folder of this process's own, made once and reused for every input.
const std::string& programFolder() {
  static const std::string folder = [] {
    char name[] = "/tmp/halvren-fuzz-devices-XXXXXX";
    if (::mkdtemp(name) == nullptr) std::abort();
    return std::string(name) + "/";
  }();
  static const bool cleanupRegistered = [] {
    std::atexit([] {
      ::unlink((folder + halvren::kDeviceFileName).c_str());
      ::rmdir(folder.c_str());
    });
    return true;
  }();
  (void)cleanupRegistered;
  return folder;
}

bool sameModel(const halvren::DeviceModel& a, const halvren::DeviceModel& b) {
  return a.name == b.name && a.flashText == b.flashText && a.eepromText == b.eepromText &&
         a.configErasedText == b.configErasedText && a.voltageSeqText == b.voltageSeqText &&
         a.progTimeText == b.progTimeText && a.pageSizeText == b.pageSizeText && a.eraseScript == b.eraseScript &&
         a.programScript == b.programScript && a.readScript == b.readScript &&
         a.blankCheckScript == b.blankCheckScript && a.verifyScript == b.verifyScript;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string path = programFolder() + halvren::kDeviceFileName;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, out) != size) std::abort();
  std::fclose(out);

  halvren::DeviceTable table;
  const halvren::DeviceFileResult result = halvren::LoadDeviceFile(programFolder(), table);
  const halvren::DeviceTable fromText = halvren::ParseDeviceText(text);
  if (result.status == halvren::DeviceFileStatus::Unreadable) std::abort();
  if (table.count() != fromText.count()) std::abort();
  for (int number = 1; number <= table.count(); ++number) {
    if (!sameModel(table.model(number), fromText.model(number))) std::abort();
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
