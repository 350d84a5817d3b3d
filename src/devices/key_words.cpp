// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/key_words.h"

namespace halvren {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string_view> BlankSeparatedWords(std::string_view text) {
  std::vector<std::string_view> out;
  // Each pass skips a run of blanks and then takes the following run of non-blanks, so leading,
  // trailing or all-blank text adds no empty word. The views point into text, which must outlive
  // them.
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isBlank(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !isBlank(text[i])) ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

std::int32_t HexWordValue(std::string_view digits) {
  // At most four digits keep the value within 0 to FFFFh; no sign, prefix or suffix is accepted.
  if (digits.empty() || digits.size() > 4) return -1;
  std::int32_t value = 0;
  for (const char c : digits) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (d < 0) return -1;
    value = value * 16 + d;
  }
  return value;
}

}  // namespace halvren
