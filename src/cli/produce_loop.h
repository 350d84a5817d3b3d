// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// halvren-cli produce: chip after chip with one image, each waited for, programmed,
// verified, numbered and logged, until the count is reached or a signal ends it.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "buffer/memory_buffer.h"
#include "cli/cli_options.h"
#include "devices/active_model.h"
#include "devices/device_table.h"
#include "engine/run_result.h"
#include "platform/clock.h"

namespace halvren::cli {

// What the production loop asks of the command's session. Results are copies: the next
// run cannot change one the loop still reads.
class ProductionStation {
 public:
  virtual ~ProductionStation() = default;
  // Runs Program All or Detect to its end, its messages held back.
  virtual RunResult runChip(Operation operation) = 0;
  // The device ID word the last Detect read.
  virtual std::int32_t detectedWord() const = 0;
  // The signal that asked the program to end, 0 while none did.
  virtual int signalReceived() const = 0;
  // Standard output or standard error could not be written (a closed pipe, a full disk).
  virtual bool outputFailed() const = 0;
  // Reports a run that cannot go on as the other commands do; gives the exit code.
  virtual int reportFailure(const RunResult& result, const std::string& title) = 0;
  // What went wrong in a run, in one line as the command line words it.
  virtual std::string failureText(const RunResult& result) const = 0;
  // Prints an error line; gives `code`.
  virtual int fail(int code, const std::string& text) = 0;
  // Prints a line of information unless quiet.
  virtual void info(const std::string& text) = 0;
};

struct ProduceSetup {
  const CliOptions& options;
  std::ostream& out;     // one line per chip, the summary
  std::ostream& errors;  // prompts and errors
  bool terminal;         // standard error is a terminal: the chip lines ring its bell
  MemoryBuffer& buffer;  // holds the loaded image; each chip's image is put here
  const ActiveModel& model;
  const DeviceTable& devices;
  Clock& clock;
};

int RunProduceLoop(const ProduceSetup& setup, ProductionStation& station);

}  // namespace halvren::cli
