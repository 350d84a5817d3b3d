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
  NotVerified,   // Program All wrote the chip, then found another chip or none in the socket: not verified
  PortNotReady,  // refused: the port is not open, or failed before the first request
  ScriptRefused, // refused: the script is faulty or missing (a wait over the limit, no verify or detect algorithm)
  VppTestOn,     // refused: the Test Vpp switch was turned on while the run was being started
};

// Where a run stands. Program All runs its program half and, with Verify after
// Programming, a verify half; when its algorithm writes configuration words it writes
// them in a part of their own after the verify half, and verifies them last. Every other
// operation runs only its first script stage, ProgramHalf.
enum class RunStage {
  Idle,              // no run: nothing started, or the last one ended
  Starting,          // a start is being checked and the controls locked; nothing sent yet
  ProgramHalf,       // the operation's own algorithm (Program All: the memory it writes)
  VerifyHalf,        // Program All's verify of what the program half wrote
  ConfigHalf,        // Program All's writes of the configuration words
  ConfigVerifyHalf,  // Program All's verify of the configuration words
  Ending,            // endRun is unlocking and reporting
};
constexpr bool IsScriptStage(RunStage stage) {
  return stage == RunStage::ProgramHalf || stage == RunStage::VerifyHalf || stage == RunStage::ConfigHalf ||
         stage == RunStage::ConfigVerifyHalf;
}

struct RunResult {
  Operation operation = Operation::None;
  RunOutcome outcome = RunOutcome::None;
  std::string status;   // the status line the ending set; empty when it left the line as it was
  std::string message;  // the message box it showed (report, refusal, fault); empty when none
  // The stage the run was in when it ended: a refusal or a fault after ProgramHalf of a
  // Program All came after the chip was written.
  RunStage stage = RunStage::Idle;
  // The port as the engine knows it (the COM number, 0 for a device path), for a front
  // end that names the port its own way.
  int portNumber = 0;
};

}  // namespace halvren
