// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// halvren-cli produce: chip after chip with one image, each waited for, programmed,
// verified, numbered and logged, until the count is reached or a signal ends it.
#include <functional>
#include <iosfwd>
#include <string>

#include "buffer/memory_buffer.h"
#include "cli/cli_options.h"
#include "devices/active_model.h"
#include "devices/device_table.h"
#include "engine/engine.h"
#include "platform/clock.h"

namespace halvren::cli {

// What the loop borrows from the command line's session.
struct ProduceSession {
  const CliOptions& options;
  std::ostream& out;     // one line per chip, the summary
  std::ostream& errors;  // prompts and errors
  bool terminal;         // standard error is a terminal: the chip lines ring its bell
  Engine& engine;
  MemoryBuffer& buffer;  // holds the loaded image; each chip's image is put here
  const ActiveModel& model;
  const DeviceTable& devices;
  Clock& clock;
  // The signal that asked the program to end, 0 while none did.
  std::function<int()> signalReceived;
  // Runs an operation to its end, its messages held back, and gives its result.
  std::function<const RunResult&(void (Engine::*)())> run;
  // Reports a run that cannot go on (no answer, port error, script fault) as the other
  // commands do; gives the exit code.
  std::function<int(const RunResult&, const std::string& title)> failure;
  // Prints an error line; gives `code`.
  std::function<int(int code, const std::string& text)> fail;
  // Prints a line of information unless quiet.
  std::function<void(const std::string&)> info;
};

int RunProduceLoop(ProduceSession& session);

}  // namespace halvren::cli
