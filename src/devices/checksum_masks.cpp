// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/checksum_masks.h"

#include <vector>

#include "devices/key_words.h"

namespace halvren {
namespace {

std::int32_t mask(std::string_view digits) {
  // HexWordValue results above 3FFFh become -1, the failure value readSet checks for.
  const std::int32_t value = HexWordValue(digits);
  return value <= 0x3FFF ? value : -1;
}

// One set of masks; false when it does not hold exactly configWords masks.
bool readSet(std::string_view text, int configWords, ConfigMasks& masks) {
  const std::vector<std::string_view> found = BlankSeparatedWords(text);
  if (static_cast<int>(found.size()) != configWords) return false;
  // Items past configWords keep every bit, and the caller's masks change only once the whole set
  // has read.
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
  if (BlankSeparatedWords(text).empty()) return result;
  // This is set before parsing, so each early return below reports Malformed; blank text has
  // already returned Absent.
  result.status = ChecksumMasks::Status::Malformed;
  const std::size_t slash = text.find('/');
  ConfigMasks f = kAllConfigBits, lf = kAllConfigBits;
  if (slash == std::string_view::npos) {
    if (!readSet(text, configWords, f)) return result;
    lf = f;
  } else {
    const std::string_view second = text.substr(slash + 1);
    // A second slash means more than two sets. Example: "3FFF 3713 / 3FFF 3703" gives F masks 3FFF
    // 3713 and LF masks 3FFF 3703.
    if (second.find('/') != std::string_view::npos) return result;
    if (!readSet(text.substr(0, slash), configWords, f) || !readSet(second, configWords, lf)) return result;
  }
  result.f = f;
  result.lf = lf;
  result.status = ChecksumMasks::Status::Valid;
  return result;
}

}  // namespace halvren
