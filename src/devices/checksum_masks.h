// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "checksummask:" text of a model: for each configuration word the bits the part
// implements, which the checksum counts and Verify and Blank Check compare. One set of
// masks for both parts ("3FFF 3713"), or the F part's and the LF part's apart
// ("3FFF 3713 / 3FFF 3703"); as many masks in a set as the model has configuration words.
#include <string>
#include <string_view>

#include "buffer/checksum.h"
#include "devices/device_ids.h"

namespace halvren {

struct ChecksumMasks {
  enum class Status { Absent, Valid, Malformed };
  Status status = Status::Absent;
  ConfigMasks f = kAllConfigBits;  // Absent or Malformed: every bit counts
  ConfigMasks lf = kAllConfigBits;
  // The masks of the part the device ID check found; the F part's until it has run,
  // the LF part's on a model without an F part.
  const ConfigMasks& forPart(IdMatch part) const { return part == IdMatch::LF ? lf : f; }
};

// Blank text is Absent. Malformed: a set with a number of masks other than
// configWords, a mask that is not a hexadecimal number of up to 3FFFh, more than two sets.
ChecksumMasks ParseChecksumMasks(std::string_view text, int configWords);

}  // namespace halvren
