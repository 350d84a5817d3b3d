// Ending a run that cannot go on: no answer, a dead port, or a script that cannot be
// carried out. The controls always end up unlocked and the voltages switched off where
// the port still works.
#include "engine/engine.h"

namespace halvren {

std::string Engine::OperationTitle(Operation operation) {
  // The words of the buttons that start the operations.
  static constexpr const char* kTitle[] = {"Program All", "Read All", "Erase All", "Blank Check", "Verify", "Detect"};
  return kTitle[static_cast<std::size_t>(operation)];
}

std::string Engine::operationTitle() const { return OperationTitle(operation_); }

void Engine::stopRun() {
  link_.setReceiveNotification(false);
  running_ = false;
  stop_ = Stop::None;
  refusalStatus_.clear();
  refusalMessage_.clear();
  state_.operationName.clear();
  state_.phase = 0;
  state_.wordAccumulator = 0;
  if (listener_) listener_->runEnded();
}

void Engine::OnReplyTimeout() {
  // A step in progress re-arms the timer itself when it ends.
  if (!running_ || stepping_) return;
  abandon(Pending::Timeout);
}

void Engine::OnLinkFailure() {
  port_.PortReady = false;
  if (stepping_) {
    pending_ = Pending::LinkFailure;
    return;
  }
  if (running_)
    abandon(Pending::LinkFailure);
  else
    reportPortError("");
}

void Engine::reportPortError(const std::string& tail) {
  host_.setStatus("Serial port COM" + std::to_string(port_.PortNumber) + " error!" + tail);
  host_.yieldToEventLoop();
}

void Engine::unlockAfterAbandon() {
  // Test Vpp clicked while the stopped run serviced the window (during its power-off)
  // holds the lock until it is switched off again.
  if (!state_.vppTestOn) host_.enable();
}

void Engine::RequestStop() {
  if (running_ && stop_ == Stop::None) stop_ = Stop::Requested;
}

void Engine::stopOnRequest() {
  if (stop_ == Stop::Requested) {
    stop_ = Stop::PowerOffSent;
    SendPowerOff();
    return;
  }
  stopRun();
  outcome_ = RunOutcome::Stopped;
  unlockAfterAbandon();
  host_.setStatus(operationTitle() + " aborted; the programmer voltages were switched off.");
  host_.yieldToEventLoop();
}

void Engine::abandon(Pending why) {
  const std::string aborted = " " + operationTitle() + " aborted.";
  stopRun();
  // The buffer may hold part of what a Read All delivered; the grids show the buffer.
  host_.updatedisplay();
  outcome_ = why == Pending::LinkFailure ? RunOutcome::PortFailure : RunOutcome::NoAnswer;
  if (why == Pending::LinkFailure) {
    unlockAfterAbandon();
    return reportPortError(aborted);
  }
  SendPowerOff();
  unlockAfterAbandon();
  host_.setStatus("The programmer on serial port COM" + std::to_string(port_.PortNumber) + " did not answer." + aborted);
  host_.yieldToEventLoop();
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
  stopRun();
  outcome_ = RunOutcome::ScriptError;
  if (switchOff) SendPowerOff();
  host_.updatedisplay();
  unlockAfterAbandon();
  host_.setStatus(operationTitle() + " aborted: error in the algorithm.");
  host_.yieldToEventLoop();
  host_.ShowMessage(message, kMessageError);
}

void Engine::refuseScript(const std::string& problem) {
  host_.setStatus(operationTitle() + " aborted: error in the algorithm.");
  host_.ShowMessage(scriptProblemMessage(problem, "nothing was sent to the programmer"), kMessageError);
}

}  // namespace halvren
