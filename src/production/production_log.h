// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The production log: one CSV line per chip, a header line first in a new file. A line
// goes to the file in one write and is flushed to the disk before the call returns, so
// a crash or a pulled plug never leaves half a line or loses the record of a chip that
// was programmed; a write that fails is taken back and reported.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace halvren::production {

struct LogRecord {
  std::time_t time = 0;                   // when the chip's run ended
  std::string model;                      // the selected model, "PIC16(L)F1827"
  std::string part;                       // the part found, "PIC16LF1827"; empty when none answered
  std::optional<int> revision;            // the part's revision, when it has one
  std::optional<std::uint64_t> serial;    // the chip's serial number, when numbered
  std::optional<std::int32_t> checksum;   // the image's checksum for the part found
  std::string result;                     // what became of the chip, in a few words
  double seconds = 0;                     // the chip's run time
  std::string hexFile;                    // the HEX file's name as given
  std::string hexSha256;                  // the HEX file's SHA-256, 64 hex digits
};

// "2026-12-13T06:42:11Z".
std::string IsoUtcTime(std::time_t time);

// The field as CSV: as it is, or in double quotes (quotes doubled) when it holds a comma,
// a quote, a line end or blanks at either end.
std::string CsvField(std::string_view text);

// The header line and a record's line, each with its line feed.
std::string LogHeaderLine();
std::string LogLine(const LogRecord& record);

struct LogWrite {
  bool ok = false;
  std::string error;  // when !ok: what failed, naming the file
};

// Makes sure the log can be written before the first chip: opens it for appending,
// creating it (and flushing its folder) when it does not exist yet.
LogWrite PrepareLogFile(const std::string& path);

// Appends the record's line, with the header line when the file is empty, in one write,
// then flushes the file to the disk. A write that fails or falls short is cut off the
// file again, so the file keeps whole lines only.
LogWrite AppendLogRecord(const std::string& path, const LogRecord& record);

}  // namespace halvren::production
