// SPDX-License-Identifier: GPL-3.0-or-later
// The step procedure and the control instructions: power, limits, loops, page blocks, waits.
#include <cstdint>

#include "engine/engine.h"

namespace halvren {

void Engine::Step() {
  const Entry entry(*this);
  if (state_.vppTestOn || !running()) return;
  stepping_ = true;
  link_.setReceiveNotification(false);
  InterpreterState& s = state_;
  // The low and high byte phases take the first two bytes of a word's answer; only a whole answer
  // leaves the line free for the power-off request.
  if (stop_ != Stop::None && s.phase != Phase::AwaitLowByte && s.phase != Phase::AwaitHighByte) {
    stopOnRequest();
  } else if (s.programCounter == s.scriptLength + 1) {
    Complete();
  } else {
    if (s.programCounter == 1) s.phase = Phase::SendCommand;
    if (s.programCounter < 1 || s.programCounter > s.scriptLength)
      abandonScript("is not an instruction of the script");
    else
      Execute(decoded_[static_cast<std::size_t>(s.programCounter)]);
  }
  stepping_ = false;
  finishStep();
}

void Engine::finishStep() {
  if (pending_ != Pending::None) {
    const Pending why = pending_;
    pending_ = Pending::None;
    if (running())
      abandon(why);
    else if (why == Pending::LinkFailure)
      reportPortError("");
  }
  if (!running()) return;
  link_.setReceiveNotification(true);
  if (listener_) listener_->awaitingAnswer();
}

void Engine::advanceThenNext() {
  ++state_.programCounter;
  SendNext();
}

void Engine::Execute(const Instruction& in) {
  using K = InstructionKind;
  InterpreterState& s = state_;
  switch (in.kind) {
    case K::Begin:
      // Without a known sequence no "begin" of this run switched the voltages on, so
      // there is nothing to switch off.
      if (model_.voltageSequence != kVddBeforeVpp && model_.voltageSequence != kVppBeforeVdd)
        return endScriptRun("The model " + model_.name +
                                " has no valid voltage sequence: its 'voltageseq:' must be vddvpp or vppvdd.\r\n" +
                                operationTitle() + " aborted; the programmer voltages were not switched on.",
                            false);
      SendPowerOn();
      ++s.programCounter;
      return;
    case K::End:
      SendPowerOff();
      ++s.programCounter;
      return;
    case K::CalcFlash:
      s.flashLast = lastProgrammedFlashWord(buffer_);
      return advanceThenNext();
    case K::CalcFlashPage:
      if (model_.pageSize < 1) return abandonScript("needs a page size of at least 1, but the model's page size is " + std::to_string(model_.pageSize));
      s.flashLast = FlashPageEnd(lastProgrammedFlashWord(buffer_), model_.pageSize);
      return advanceThenNext();
    case K::CalcEeprom:
      s.eepromLast = lastProgrammedEepromByte(buffer_);
      return advanceThenNext();
    case K::SetFlashLoop:
      return openLoop(s.flashLast);
    case K::SetEepromLoop:
      return openLoop(s.eepromLast);
    case K::Loop:
      return closeLoop();
    case K::IfPage:
      return ifPage();
    case K::EndIfPage:
      return advanceThenNext();
    case K::SetUserIdLoop:
      return openLoop(kUserIdCount - 1);
    case K::IfUserIds:
      return ifUserIds();
    case K::EndIfUserIds:
      ++s.programCounter;
      return continueSilently();
    case K::WriteFlash: return writeArea(in, Area::Flash);
    case K::WriteEeprom: return writeArea(in, Area::Eeprom);
    case K::WriteConfig1: return writeArea(in, Area::Config1);
    case K::WriteConfig2: return writeArea(in, Area::Config2);
    case K::WriteConfig3: return writeArea(in, Area::Config3);
    case K::WriteUserId: return writeArea(in, Area::UserId);
    case K::ReadFlash: return readArea(in, Area::Flash, false);
    case K::ReadEeprom: return readArea(in, Area::Eeprom, false);
    case K::ReadConfig1: return readArea(in, Area::Config1, false);
    case K::ReadConfig2: return readArea(in, Area::Config2, false);
    case K::ReadConfig3: return readArea(in, Area::Config3, false);
    case K::ReadUserId: return readArea(in, Area::UserId, false);
    case K::ReadTemp: return readArea(in, Area::Flash, true);
    case K::CheckBlankFlash: return check(Area::Flash, true);
    case K::CheckBlankEeprom: return check(Area::Eeprom, true);
    case K::CheckBlankConfig1: return check(Area::Config1, true);
    case K::CheckBlankConfig2: return check(Area::Config2, true);
    case K::CheckBlankConfig3: return check(Area::Config3, true);
    case K::CheckBlankUserId: return check(Area::UserId, true);
    case K::CheckFlash: return check(Area::Flash, false);
    case K::CheckEeprom: return check(Area::Eeprom, false);
    case K::CheckConfig1: return check(Area::Config1, false);
    case K::CheckConfig2: return check(Area::Config2, false);
    case K::CheckConfig3: return check(Area::Config3, false);
    case K::CheckUserId: return check(Area::UserId, false);
    case K::CheckDeviceId: return checkDeviceId();
    case K::WalkOscCal: return walkToOscCal();
    case K::ReadOscCal: return readCalibration(in, heldOscCal_, kErasedFlashWord);
    case K::ReadBandgap: return readCalibration(in, heldBandgap_, model_.bandgapBits);
    case K::WriteOscCal: return writeCalibration(in, true);
    case K::WriteBandgap: return writeCalibration(in, false);
    case K::WriteLiteral: return writeLiteral(in);
    case K::CommandOnly: return commandOnly(in);
    case K::WaitProgrammingTime:
      if (model_.programmingTime < kMinProgrammingTimeMs || model_.programmingTime > kMaxProgrammingTimeMs)
        return abandonScript("waits the model's programming time of " + std::to_string(model_.programmingTime) +
                             " ms, outside " + std::to_string(kMinProgrammingTimeMs) + " to " +
                             std::to_string(kMaxProgrammingTimeMs) + " ms");
      return wait(model_.programmingTime);
    case K::WaitMs: return wait(in.waitMs);
    case K::Unrecognized: return unrecognized();
  }
}

void Engine::openLoop(std::int32_t last) {
  InterpreterState& s = state_;
  const std::int32_t loopAt = nextLoop_[static_cast<std::size_t>(s.programCounter)];
  if (loopAt == 0) return abandonScript("has no later 'loop'");
  s.loopStart = s.programCounter;
  s.loopLast = last;
  loopEntryAddress_ = s.addressCounter;
  if (s.addressCounter <= last) {
    ++s.programCounter;
  } else {
    s.addressCounter = 0;
    s.programCounter = loopAt + 1;
  }
  SendNext();
}

void Engine::closeLoop() {
  InterpreterState& s = state_;
  if (s.loopStart < 1) return abandonScript("has no loop opener before it");
  // A later "loop" of a finished loop would return into it with the address counter
  // reset, and go round for ever.
  if (nextLoop_[static_cast<std::size_t>(s.loopStart)] != s.programCounter)
    return abandonScript("is not the first 'loop' after its loop opener");
  // Only FLASH, EEPROM and user ID instructions move the loop variable; a pass that
  // moved none would repeat forever.
  if (s.addressCounter == loopEntryAddress_)
    return abandonScript("closes a loop whose body moves no FLASH, EEPROM or user ID address, so the loop would never end");
  s.programCounter = s.loopStart;
  SendNext();
}

void Engine::ifPage() {
  InterpreterState& s = state_;
  const std::int32_t endAt = nextEndIfPage_[static_cast<std::size_t>(s.programCounter)];
  if (endAt == 0) return abandonScript("has no later 'endifpage'");
  if (model_.pageSize < 1) return abandonScript("needs a page size of at least 1, but the model's page size is " + std::to_string(model_.pageSize));
  if (s.addressCounter > 0 && s.addressCounter % model_.pageSize == 0)
    ++s.programCounter;
  else
    s.programCounter = endAt + 1;
  SendNext();
}

void Engine::ifUserIds() {
  InterpreterState& s = state_;
  const std::int32_t endAt = nextEndIfUserIds_[static_cast<std::size_t>(s.programCounter)];
  if (endAt == 0) return abandonScript("has no later 'endifuserids'");
  // Erased user IDs are not written: the chip holds 3FFFh there after the erase, and an
  // image without user IDs goes out exactly as it always has.
  if (userIdsErased(buffer_))
    s.programCounter = endAt + 1;
  else
    ++s.programCounter;
  continueSilently();
}

void Engine::continueSilently() {
  // The block's bounds ask nothing of the programmer: the step goes straight on with the
  // instruction they lead to, so the wire carries only what the block holds.
  const InterpreterState& s = state_;
  if (s.programCounter > s.scriptLength) return SendNext();
  Execute(decoded_[static_cast<std::size_t>(s.programCounter)]);
}

void Engine::wait(std::int32_t milliseconds) {
  if (milliseconds < 0) return abandonScript("asks for a negative wait of " + std::to_string(milliseconds) + " ms");
  clock_.sleepMs(milliseconds);
  runProgress_.waited(milliseconds);
  advanceThenNext();
}

void Engine::unrecognized() {
  const std::string text = state_.script[static_cast<std::size_t>(state_.programCounter)];
  // Nothing the window does while the message is up starts anything: the program ends.
  ended_ = true;
  endRun({RunOutcome::ScriptError, "", "Unrecognized symbolic instruction '" + text + "'.\r\nThe program must end."});
  host_.endApplication();
}

}  // namespace halvren
