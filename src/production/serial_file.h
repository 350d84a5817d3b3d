// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial file: the next unused serial number of a batch, kept between runs. It holds
// the number in decimal on one line. It is rewritten after each chip that passed, and
// replaced whole (a new file beside it, flushed, renamed over it, the folder flushed),
// so a crash or a pulled plug leaves the old number or the new one, never a torn file.
#include <cstdint>
#include <optional>
#include <string>

#include "production/serial_number.h"

namespace halvren::production {

struct SerialFileRead {
  enum class Status { Missing, Ok, Failed };
  Status status = Status::Failed;
  std::uint64_t next = 0;  // when Ok
  std::string error;       // when Failed: what is wrong, naming the file
};

// The number the file holds. Missing when there is no file yet (the batch's first
// number applies); Failed when it cannot be read or holds anything but one number.
SerialFileRead ReadSerialFile(const std::string& path);

struct SerialFileWrite {
  bool ok = false;
  std::string error;  // when !ok: what failed, naming the file
};

// Stores next as the file's number. A failed flush of the folder counts as a failure:
// after a power loss the old number could come back and be given out twice.
SerialFileWrite WriteSerialFile(const std::string& path, std::uint64_t next);

struct FirstSerial {
  std::optional<std::uint64_t> number;  // the number for the run's first chip
  std::string error;                    // when !number: what is wrong, naming the file
};

// The run's first number: the serial file's when there is one, the plan's start when
// there is none (or no file was named). A number that no longer fits in the plan's
// bytes is an error: the batch's numbers are used up.
FirstSerial FirstSerialNumber(const SerialPlan& plan, const std::string& serialFile);

}  // namespace halvren::production
