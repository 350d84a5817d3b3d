// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-user settings store "Tarvane Halvren". Implemented with QSettings in the Qt
// layer and by an in-memory fake in the tests. No operation reports a failure.
#include <cstdint>
#include <string>

namespace halvren {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // Returns the stored text; when it cannot be read (missing, longer than 254
  // characters, not text) stores the default and returns it.
  virtual std::string ReadTextSetting(const std::string& name, const std::string& defaultText) = 0;
  // Returns the stored number; when it cannot be read (missing, not a number) stores
  // the default and returns it.
  virtual std::int32_t ReadNumberSetting(const std::string& name, std::int32_t defaultValue) = 0;
  // Returns the stored text, or empty text when it cannot be read; stores nothing (for
  // optional settings that have no default worth writing down).
  virtual std::string ReadOptionalTextSetting(const std::string& name) = 0;
  virtual void WriteTextSetting(const std::string& name, const std::string& text) = 0;
  virtual void WriteNumberSetting(const std::string& name, std::int32_t value) = 0;
};

}  // namespace halvren
