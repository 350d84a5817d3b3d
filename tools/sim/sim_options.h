// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Command line of halvren-sim.
#include <cstdint>
#include <string>
#include <vector>

namespace halvren::sim {

struct SimOptions {
  std::string part = "PIC16F1827";
  std::string preloadPath;  // HEX file loaded into the chip at start
  std::string dumpPath;     // HEX file the chip is written to at exit
  std::string portPath;     // an existing serial device instead of a pseudo-terminal
  int attachCom = 0;        // COM number to point at the pseudo-terminal, 0 for none
  long baud = 0;            // wire time emulated at this rate, 0 for none
  long latencyUs = 0;       // firmware time per request before it answers
  double answerLatencyMs = 0;  // a USB adapter's latency timer: each answer byte is held back this long
  long stopAfter = 0;       // answer only the first N requests, 0 for all
  long loseRequestByte = 0; // every Nth byte from the application is lost, 0 for none
  long loseAnswerByte = 0;  // every Nth byte to the application is lost, 0 for none
  long garbleAnswerByte = 0;  // every Nth byte to the application is replaced by another value, 0 for none
  bool noChip = false;       // the socket is empty
  std::string socketPath;   // control file naming what is in the socket, read before each power-on
  // Factory calibration of every chip (Chip::setCalibration); empty for the default.
  std::vector<std::uint16_t> calibration;
  bool trace = false;
  bool listParts = false;
  bool help = false;
};

struct ParsedOptions {
  bool ok = false;
  std::string error;
  SimOptions options;
};

ParsedOptions ParseSimOptions(int argc, const char* const* argv);
// Hexadecimal 14-bit words separated by commas ("3454,2000"), as --calibration takes them.
bool ParseCalibrationWords(const std::string& text, std::vector<std::uint16_t>& words);
std::string SimUsage();

}  // namespace halvren::sim
