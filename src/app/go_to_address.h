// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The word address typed for Go to Address: hexadecimal, with or without "0x" before it
// or "h" after it, within the model's FLASH.
#include <cstdint>
#include <string>

namespace halvren {

struct WordAddress {
  bool ok = false;
  std::int32_t address = 0;
  std::string problem;  // why the text is no address, for the user
};

WordAddress ParseWordAddress(const std::string& text, std::int32_t flashSize);

}  // namespace halvren
