// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/go_to_address.h"

#include <cstdio>

#include "platform/ascii_case.h"

namespace halvren {

WordAddress ParseWordAddress(const std::string& text, std::int32_t flashSize) {
  // The text is uppercased first, so "0x", "h" and the letters a to f are all caught by upper-case
  // tests.
  std::string digits = AsciiUpper(text);
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!digits.empty() && blank(digits.front())) digits.erase(digits.begin());
  while (!digits.empty() && blank(digits.back())) digits.pop_back();
  if (digits.starts_with("0X")) digits.erase(0, 2);
  else if (digits.ends_with("H")) digits.pop_back();
  WordAddress result;
  // With at most 8 hex digits the value fits stoll without overflow, and the range check below
  // bounds it to FLASH. For example, " 0x1ff " becomes "1FF", which gives 511.
  if (digits.empty() || digits.size() > 8 || digits.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
    result.problem = "'" + text + "' is not a hexadecimal word address.";
    return result;
  }
  const std::int64_t value = std::stoll(digits, nullptr, 16);
  if (flashSize <= 0) {
    result.problem = "The model has no FLASH memory.";
    return result;
  }
  // With a flashSize of 2048 the last word is 07FFh, so "800h" is refused with that message.
  if (value >= flashSize) {
    char last[16];
    std::snprintf(last, sizeof last, "%04Xh", static_cast<unsigned>(flashSize - 1));
    result.problem = "Word " + digits + "h lies beyond the FLASH memory, whose last word is " + last + ".";
    return result;
  }
  result.ok = true;
  result.address = static_cast<std::int32_t>(value);
  return result;
}

}  // namespace halvren
