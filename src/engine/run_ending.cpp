// SPDX-License-Identifier: GPL-3.0-or-later
// How every run ends, and what happens to a start that comes while one is ending.
#include "engine/engine.h"

namespace halvren {

std::string Engine::OperationTitle(Operation operation) {
  // The words of the buttons that start the operations.
  switch (operation) {
    case Operation::None:
    case Operation::Program: break;
    case Operation::Read: return "Read All";
    case Operation::Erase: return "Erase All";
    case Operation::Blank: return "Blank Check";
    case Operation::Verify: return "Verify";
    case Operation::Detect: return "Detect";
  }
  return "Program All";
}

std::string Engine::operationTitle() const { return OperationTitle(operation_); }

void Engine::leaveRunningState() {
  link_.setReceiveNotification(false);
  stage_ = RunStage::Ending;
  stop_ = Stop::None;
  refusal_ = Ending{};
  state_.operation = Operation::None;
  state_.phase = Phase::SendCommand;
  state_.wordAccumulator = 0;
  if (listener_) listener_->runEnded();
}

void Engine::endRun(const Ending& given) {
  Ending ending = given;
  // A run that stops after an erase may have left the chip without the calibration the
  // erase cleared: the user needs the values to restore them by hand.
  if (erased_ && ending.outcome != RunOutcome::Completed && !heldCalibrationText().empty()) {
    const std::string held = "The chip's factory calibration before the erase: " + heldCalibrationText() +
                             ". If the run did not write them back, restore these values.";
    ending.message = ending.message.empty() ? held : ending.message + "\r\n" + held;
  }
  // The outcome comes first: whatever the window does while it is serviced below (a
  // click, a file change) already sees this run as over.
  result_ = RunResult{operation_, ending.outcome, ending.status, ending.message, stage_, port_.PortNumber};
  leaveRunningState();
  if (ending.switchOff) SendPowerOff();
  if (runProgress_.active()) {
    runProgress_.stop();
    reportProgress(ending.outcome == RunOutcome::Completed || ending.outcome == RunOutcome::Mismatches);
  }
  // Test Vpp switched on while a start serviced the window holds the lock until it is
  // switched off again.
  if (locked_ && !state_.vppTestOn) host_.enable();
  locked_ = false;
  if (ending.redraw) host_.updatedisplay();
  if (!ending.status.empty()) {
    host_.setStatus(ending.status);
    host_.yieldToEventLoop();
  }
  if (!ending.message.empty()) host_.ShowMessage(ending.message, ending.kind);
  stage_ = RunStage::Idle;
}

bool Engine::deferWhileEnding(std::function<void()> action) {
  // A step that ended a run is still on the stack until its caller returns: a start from
  // inside it would nest a step in another.
  if (running() || !(stage_ == RunStage::Ending || stepping_)) return false;
  deferred_.push_back(std::move(action));
  return true;
}

void Engine::takeUpDeferred() {
  while (!deferred_.empty() && entries_ == 0) {
    const std::function<void()> action = std::move(deferred_.front());
    deferred_.pop_front();
    action();
  }
}

}  // namespace halvren
