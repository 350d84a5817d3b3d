// SPDX-License-Identifier: GPL-3.0-or-later
// Ending a run that cannot go on: no answer, a dead port, or a script that cannot be
// carried out. The controls always end up unlocked and the voltages switched off where
// the port still works.
#include "engine/engine.h"

namespace halvren {

void Engine::OnReplyTimeout() {
  const Entry entry(*this);
  // A step in progress re-arms the timer itself when it ends.
  if (!running() || stepping_) return;
  abandon(Pending::Timeout);
}

void Engine::OnLinkFailure() {
  const Entry entry(*this);
  port_.PortReady = false;
  if (stepping_) {
    pending_ = Pending::LinkFailure;
    return;
  }
  if (running())
    abandon(Pending::LinkFailure);
  else
    reportPortError("");
}

void Engine::reportPortError(const std::string& tail) {
  host_.setStatus("Serial port COM" + std::to_string(port_.PortNumber) + " error!" + tail);
  host_.yieldToEventLoop();
}

void Engine::RequestStop() {
  if (running() && stop_ == Stop::None) stop_ = Stop::Requested;
}

void Engine::stopOnRequest() {
  if (stop_ == Stop::Requested) {
    stop_ = Stop::PowerOffSent;
    SendPowerOff();
    return;
  }
  endRun({RunOutcome::Stopped, operationTitle() + " aborted; the programmer voltages were switched off."});
}

void Engine::abandon(Pending why) {
  const std::string aborted = " " + operationTitle() + " aborted.";
  // The buffer may hold part of what a Read All delivered; the grids show the buffer.
  if (why == Pending::LinkFailure) {
    return endRun({RunOutcome::PortFailure, "Serial port COM" + std::to_string(port_.PortNumber) + " error!" + aborted,
                   "", kMessageError, true});
  }
  endRun({RunOutcome::NoAnswer,
          "The programmer on serial port COM" + std::to_string(port_.PortNumber) + " did not answer." + aborted, "",
          kMessageError, true, true});
}

std::string Engine::scriptProblemMessage(const std::string& problem, const std::string& outcome) const {
  const InterpreterState& s = state_;
  const std::int32_t position = s.programCounter;
  const bool inScript = position >= 1 && position <= s.scriptLength;
  const std::string title = operationTitle();
  // Program All may be running the Verify algorithm as its second half: name the script's own.
  const std::string algorithm = OperationTitle(script_);
  const std::string what = inScript ? "Instruction " + std::to_string(position) + " of the " + algorithm +
                                          " algorithm, '" + s.script[static_cast<std::size_t>(position)] + "',"
                                    : "Position " + std::to_string(position) + " of the " + algorithm + " algorithm";
  return what + " " + problem + ".\r\n" + title + " aborted; " + outcome + ".";
}

void Engine::abandonScript(const std::string& problem) {
  endScriptRun(scriptProblemMessage(problem, "the programmer voltages were switched off"), true);
}

void Engine::endScriptRun(const std::string& message, bool switchOff) {
  endRun({RunOutcome::ScriptError, operationTitle() + " aborted: error in the algorithm.", message, kMessageError, true,
          switchOff});
}

void Engine::refuseScript(const std::string& problem) {
  endRun({RunOutcome::ScriptRefused, operationTitle() + " aborted: error in the algorithm.",
          scriptProblemMessage(problem, "nothing was sent to the programmer")});
}

}  // namespace halvren
