// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of halvren-cli: what it was asked to do, read from its arguments.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "production/serial_number.h"

namespace halvren::cli {

enum class Command { None, Program, Verify, Read, Erase, Blank, Detect, Models, Checksum, Produce };

struct CliOptions {
  Command command = Command::None;
  std::string file;   // program, verify, read, checksum, produce
  std::string model;  // empty: the window's stored model
  std::string port;   // empty: the window's stored port
  std::string baud;   // empty: the window's stored baud rate
  bool quiet = false;
  bool noVerify = false;
  bool help = false;
  bool version = false;
  // produce
  std::uint32_t count = 0;                          // chips to program; 0 for no limit
  std::optional<production::SerialPlan> serial;     // --serial, with --serial-bytes
  std::string serialFile;                           // the next serial number, kept between runs
  std::string logFile;                              // the CSV log
};

struct ParsedCommandLine {
  CliOptions options;
  std::string error;  // a usage error, one line; empty when the arguments are usable
};

// Reads the arguments (without the program name). Options may stand before or after the
// command; "--name=value" and "-x value" both work; "--" ends the options.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The --help text.
std::string UsageText();

}  // namespace halvren::cli
