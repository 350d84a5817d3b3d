// Ending a run that cannot go on: no answer, a dead port, or a script that cannot be
// carried out. The controls always end up unlocked and the voltages switched off where
// the port still works.
#include "engine/engine.h"
#include "platform/ascii_case.h"

namespace halvren {

std::string Engine::operationTitle() const {
  static constexpr const char* kTitle[] = {"Program all", "Read all", "Erase all", "Blank check", "Verify", "Detect"};
  return kTitle[static_cast<std::size_t>(operation_)];
}

void Engine::stopRun() {
  link_.setReceiveNotification(false);
  running_ = false;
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

void Engine::abandon(Pending why) {
  const std::string aborted = " " + operationTitle() + " aborted.";
  stopRun();
  if (why == Pending::LinkFailure) {
    unlockAfterAbandon();
    return reportPortError(aborted);
  }
  SendPowerOff();
  unlockAfterAbandon();
  host_.setStatus("The programmer on serial port COM" + std::to_string(port_.PortNumber) + " did not answer." + aborted);
  host_.yieldToEventLoop();
}

void Engine::abandonScript(const std::string& problem) {
  const InterpreterState& s = state_;
  const std::int32_t position = s.programCounter;
  const bool inScript = position >= 1 && position <= s.scriptLength;
  std::string title = operationTitle();
  const std::string lower = AsciiLower(title.substr(0, 1)) + title.substr(1);
  const std::string what = inScript ? "Instruction " + std::to_string(position) + " of the " + lower + " algorithm, '" +
                                          s.script[static_cast<std::size_t>(position)] + "',"
                                    : "Position " + std::to_string(position) + " of the " + lower + " algorithm";
  const std::string message = what + " " + problem + ".\r\n" + title + " aborted; the programmer voltages were switched off.";
  stopRun();
  SendPowerOff();
  unlockAfterAbandon();
  host_.setStatus(title + " aborted: error in the algorithm.");
  host_.yieldToEventLoop();
  host_.ShowMessage(message, kMessageError);
}

}  // namespace halvren
