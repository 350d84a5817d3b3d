// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The state of the one algorithm run the engine carries out at a time.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/run_result.h"

namespace halvren {

// Where a transfer instruction stands between its requests and the answers to them.
enum class Phase : std::uint8_t { SendCommand, CommandSent, AwaitLowByte, AwaitHighByte };

struct InterpreterState {
  std::vector<std::string> script{std::string()};  // items 1..scriptLength; item 0 unused
  std::int32_t scriptLength = 0;
  std::int32_t programCounter = 0;  // next instruction; scriptLength + 1 = run complete
  std::int32_t loopStart = 0;       // most recent loop opener; 0 = none in this run
  std::int32_t loopLast = 0;        // limit copied by the loop opener, for progress texts
  std::int32_t addressCounter = 0;  // FLASH word / EEPROM byte index of the next transfer
  std::int32_t flashLast = 0;       // last FLASH index a loop processes; -1 = none
  std::int32_t eepromLast = 0;      // last EEPROM index a loop processes; -1 = none
  Phase phase = Phase::SendCommand;
  std::int32_t wordAccumulator = 0;
  std::int32_t receivedByte = 0;    // the byte whose arrival triggered the current step
  std::int32_t tempWord = 0;        // word read by the latest "temp=s"
  Operation operation = Operation::None;  // the run under way; None when idle
  bool vppTestOn = false;           // the Test Vpp switch is on
  std::int32_t mismatchCount = 0;
  std::string mismatchReport;
  // The clock reading when the operation started, and the seconds the last completed one
  // took (double, so that a clock far from zero keeps its hundredths).
  double startTime = 0.0;
  double elapsedSeconds = 0.0;
  std::string elapsedText;          // FormatElapsed of the last completed operation
};

}  // namespace halvren
