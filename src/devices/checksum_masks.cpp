// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/checksum_masks.h"

#include <vector>

namespace halvren {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isBlank(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !isBlank(text[i])) ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

std::int32_t mask(std::string_view digits) {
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
  return value <= 0x3FFF ? value : -1;
}

// One set of masks; false when it does not hold exactly configWords masks.
bool readSet(std::string_view text, int configWords, ConfigMasks& masks) {
  const std::vector<std::string_view> found = words(text);
  if (static_cast<int>(found.size()) != configWords) return false;
  ConfigMasks read = kAllConfigBits;
  for (std::size_t k = 0; k < found.size(); ++k) {
    read[k + 1] = mask(found[k]);
    if (read[k + 1] < 0) return false;
  }
  masks = read;
  return true;
}

}  // namespace

ChecksumMasks ParseChecksumMasks(std::string_view text, int configWords) {
  ChecksumMasks result;
  if (words(text).empty()) return result;
  result.status = ChecksumMasks::Status::Malformed;
  const std::size_t slash = text.find('/');
  ConfigMasks f = kAllConfigBits, lf = kAllConfigBits;
  if (slash == std::string_view::npos) {
    if (!readSet(text, configWords, f)) return result;
    lf = f;
  } else {
    const std::string_view second = text.substr(slash + 1);
    if (second.find('/') != std::string_view::npos) return result;
    if (!readSet(text.substr(0, slash), configWords, f) || !readSet(second, configWords, lf)) return result;
  }
  result.f = f;
  result.lf = lf;
  result.status = ChecksumMasks::Status::Valid;
  return result;
}

}  // namespace halvren
