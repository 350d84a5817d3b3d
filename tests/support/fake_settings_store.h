// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An in-memory SettingsStore that keeps text and number values apart, as the real one does.
#include <map>
#include <string>

#include "platform/settings_store.h"

namespace halvren::test {

class FakeSettingsStore : public SettingsStore {
 public:
  std::string ReadTextSetting(const std::string& name, const std::string& defaultText) override {
    const auto it = texts.find(name);
    if (it != texts.end() && it->second.size() <= 254) return it->second;
    texts[name] = defaultText;
    return defaultText;
  }
  std::string ReadOptionalTextSetting(const std::string& name) override {
    const auto it = texts.find(name);
    return it != texts.end() && it->second.size() <= 254 ? it->second : std::string();
  }
  std::int32_t ReadNumberSetting(const std::string& name, std::int32_t defaultValue) override {
    const auto it = numbers.find(name);
    if (it != numbers.end()) return it->second;
    numbers[name] = defaultValue;
    return defaultValue;
  }
  void WriteTextSetting(const std::string& name, const std::string& text) override { texts[name] = text; ++writes; }
  void WriteNumberSetting(const std::string& name, std::int32_t value) override { numbers[name] = value; ++writes; }

  std::map<std::string, std::string> texts;
  std::map<std::string, std::int32_t> numbers;
  int writes = 0;  // explicit writes, not the defaults stored by reads
};

}  // namespace halvren::test
