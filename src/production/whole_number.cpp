// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/whole_number.h"

#include <limits>

namespace halvren::production {
namespace {

// Any character that is not a digit of the base gives -1: 'a' in base 10 is 10, which is not below
// 10.
int digitValue(char c, int base) {
  int v = base;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

}  // namespace

std::optional<std::uint32_t> ReadWholeNumber(std::string_view text) {
  const std::optional<std::uint64_t> value = ReadWholeNumber64(text);
  // The number is read to 64 bits, then anything above 32 bits is refused.
  if (!value || *value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

std::optional<std::uint64_t> ReadWholeNumber64(std::string_view text, bool decimalOnly) {
  int base = 10;
  // The prefix counts only when digits follow it, so "0x" alone stays decimal and fails on 'x'.
  // With decimalOnly the prefix is never taken.
  if (!decimalOnly && text.size() > 2 && (text.starts_with("&H") || text.starts_with("&h") || text.starts_with("0x") ||
                          text.starts_with("0X"))) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    const int digit = digitValue(c, base);
    if (digit < 0) return std::nullopt;
    const auto d = static_cast<std::uint64_t>(digit);
    // value·base + d fits in 64 bits exactly when value ≤ (max − d) / base, so an overflowing
    // number is refused rather than wrapped.
    if (value > (std::numeric_limits<std::uint64_t>::max() - d) / static_cast<std::uint64_t>(base)) return std::nullopt;
    value = value * static_cast<std::uint64_t>(base) + d;
  }
  return value;
}

}  // namespace halvren::production
