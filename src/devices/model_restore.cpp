#include "devices/model_restore.h"

#include "devices/number_reader.h"

namespace halvren {

int RestoreModelNumber(SettingsStore& settings, int modelCount) {
  const std::int32_t number = ReadNumber(settings.ReadTextSetting(kModelSetting, "1"));
  if (number >= 1 && number <= modelCount) return number;
  settings.WriteTextSetting(kModelSetting, "1");
  return 1;
}

}  // namespace halvren
