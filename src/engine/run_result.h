// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a front end learns of a run: which operation it was, how it ended, and the status
// text and message it ended with.
#include <string>

namespace halvren {

// The chip operations: the five operation buttons, and Options > Detect.
enum class Operation { None, Program, Read, Erase, Blank, Verify, Detect };

// How the last run ended, or why the last start was refused (nothing was sent then).
enum class RunOutcome {
  None,          // no run has ended yet
  Completed,     // the script ran to its end, and a verify or blank check found no difference
  Mismatches,    // the script ran to its end; its verify or blank check found differences (message: the report)
  NoAnswer,      // the programmer did not answer within the reply timeout
  PortFailure,   // the port failed during the run
  ScriptError,   // the script could not be carried out; the run was stopped
  Stopped,       // RequestStop: the voltages were switched off on request
  ChipRefused,   // the chip in the socket is not the model's, or there is none: nothing written
  PortNotReady,  // refused: the port is not open, or failed before the first request
  ScriptRefused, // refused: the script is faulty or missing (a wait over the limit, no verify or detect algorithm)
  VppTestOn,     // refused: the Test Vpp switch was turned on while the run was being started
};

struct RunResult {
  Operation operation = Operation::None;
  RunOutcome outcome = RunOutcome::None;
  std::string status;   // the status line the ending set; empty when it left the line as it was
  std::string message;  // the message box it showed (report, refusal, fault); empty when none
};

}  // namespace halvren
