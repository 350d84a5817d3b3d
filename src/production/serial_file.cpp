// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/serial_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "buffer/file_contents.h"
#include "production/whole_number.h"

namespace halvren::production {
namespace {

// A number of up to 20 digits, a line end and some slack for blanks.
constexpr std::int64_t kMaxSerialFileBytes = 64;

// Only the error text is set here; status keeps its Failed default.
SerialFileRead readFailure(const std::string& path, const std::string& why) {
  SerialFileRead result;
  result.error = "The serial file " + path + " " + why;
  return result;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

SerialFileRead ReadSerialFile(const std::string& path) {
  struct stat info {};
  // Only a path that does not exist counts as Missing; any other stat failure falls through to
  // ReadWholeFile, which reports it.
  if (::stat(path.c_str(), &info) != 0 && errno == ENOENT) {
    SerialFileRead result;
    result.status = SerialFileRead::Status::Missing;
    return result;
  }
  // More than 64 bytes is refused, and the message gives the file's size.
  const FileReadResult file = ReadWholeFile(path, kMaxSerialFileBytes);
  if (file.status == FileReadResult::Status::kTooLarge)
    return readFailure(path, "is too large to hold a serial number (" + std::to_string(file.size) + " bytes).");
  if (file.status != FileReadResult::Status::kOk) return readFailure(path, "cannot be read: " + file.reason + ".");

  // Blanks are trimmed at both ends, so "42\r\n" reads as 42; a blank inside the number still
  // makes it fail.
  std::string_view text = file.contents;
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  // decimalOnly refuses "0x10". The 64-bit read lets a number one past the batch's byte range be
  // read, so FirstSerialNumber can report it as used up.
  const std::optional<std::uint64_t> next = ReadWholeNumber64(text, true);
  if (!next)
    return readFailure(path, "does not hold one decimal serial number: '" + std::string(text.substr(0, 24)) + "'.");
  SerialFileRead result;
  result.status = SerialFileRead::Status::Ok;
  result.next = *next;
  return result;
}

SerialFileWrite WriteSerialFile(const std::string& path, std::uint64_t next) {
  // The number is written in decimal with a line feed. A write whose folder flush failed is
  // treated as a failure.
  const FileWriteResult written = ReplaceFileContents(path, std::to_string(next) + "\n");
  if (!written.ok) return SerialFileWrite{false, "The serial file " + path + " cannot be written: " + written.reason + "."};
  if (!written.folderSynced)
    return SerialFileWrite{false, "The serial file " + path + " was written, but its folder could not be flushed to the disk."};
  return SerialFileWrite{true, {}};
}

// The plan's start applies when no file is named or the file is Missing; a Failed read stops the
// run. With 1 byte and a file holding 256, the number does not fit and the numbers are used up.
FirstSerial FirstSerialNumber(const SerialPlan& plan, const std::string& serialFile) {
  std::uint64_t number = plan.start;
  if (!serialFile.empty()) {
    const SerialFileRead read = ReadSerialFile(serialFile);
    if (read.status == SerialFileRead::Status::Failed) return FirstSerial{std::nullopt, read.error};
    if (read.status == SerialFileRead::Status::Ok) number = read.next;
  }
  if (!SerialFits(number, plan.bytes)) {
    const std::string where = serialFile.empty() ? std::string("The first serial number ")
                                                 : "The serial file " + serialFile + " holds the next number, ";
    return FirstSerial{std::nullopt, where + std::to_string(number) + ", which does not fit in " +
                                         std::to_string(plan.bytes) + (plan.bytes == 1 ? " byte" : " bytes") +
                                         ": the numbers are used up."};
  }
  return FirstSerial{number, {}};
}

}  // namespace halvren::production
