// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: any bytes as a configuration field file, then every model's fields used
// as the tooltips and the Configuration Bits dialog use them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "devices/config_fields.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  halvren::ConfigFieldTable table;
  halvren::ParseConfigFieldText(text, table);
  for (const halvren::ConfigFieldModel& model : table.models) {
    for (const halvren::ChipPart part : {halvren::ChipPart::F, halvren::ChipPart::LF}) {
      const halvren::ConfigWordFields* fields = halvren::FindConfigFields(table, model.name, part);
      if (!fields) continue;
      for (const std::int32_t word : {0x0000, 0x3FFF, 0x3FE4}) {
        for (const auto& words : *fields) {
          halvren::DescribeConfigWord(words, word);
          for (const halvren::ConfigField& field : words) {
            for (const halvren::ConfigSetting& setting : field.settings) halvren::ApplySetting(word, field, setting);
          }
        }
      }
    }
  }
  halvren::ConfigFieldText(table);
  return 0;
}
