// SPDX-License-Identifier: GPL-3.0-or-later
// The five chip operations: their starters and completion routines.
#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace halvren {

Engine::Engine(MemoryBuffer& buffer, ActiveModel& model, PortState& port, UiHost& host, ByteLink& link, Clock& clock)
    : buffer_(buffer), model_(model), port_(port), host_(host), link_(link), clock_(clock) {}

void Engine::ResetToIdle() {
  state_ = InterpreterState{};
  stage_ = RunStage::Idle;
  stepping_ = false;
  locked_ = false;
  pending_ = Pending::None;
  stop_ = Stop::None;
}

void Engine::StartProgramAll() { StartOperation(Operation::Program); }
void Engine::StartReadAll() { StartOperation(Operation::Read); }
void Engine::StartEraseAll() { StartOperation(Operation::Erase); }
void Engine::StartBlankCheck() { StartOperation(Operation::Blank); }
void Engine::StartVerify() { StartOperation(Operation::Verify); }
void Engine::StartDetect() { StartOperation(Operation::Detect); }

void Engine::StartOperation(Operation op) {
  const Entry entry(*this);
  if (deferWhileEnding([this, op] { StartOperation(op); })) return;
  if (running() || state_.vppTestOn || ended_) return;
  operation_ = op;
  startOperation(op);
}

void Engine::LoadScript(const InstructionList& list) {
  InterpreterState& s = state_;
  s.script = list.items;
  // An empty list still runs one (empty, hence unrecognised) instruction.
  if (s.script.size() < 2) s.script.resize(2);
  s.scriptLength = static_cast<std::int32_t>(s.script.size()) - 1;
  const std::size_t n = s.script.size();
  decoded_.assign(n, Instruction{});
  nextLoop_.assign(n, 0);
  nextEndIfPage_.assign(n, 0);
  nextEndIfUserIds_.assign(n, 0);
  // The first "loop" / "endifpage" / "endifuserids" after each position, found once
  // instead of at every exit.
  std::int32_t laterLoop = 0;
  std::int32_t laterEndIfPage = 0;
  std::int32_t laterEndIfUserIds = 0;
  for (std::size_t i = n - 1; i >= 1; --i) {
    decoded_[i] = RecognizeInstruction(s.script[i]);
    nextLoop_[i] = laterLoop;
    nextEndIfPage_[i] = laterEndIfPage;
    nextEndIfUserIds_[i] = laterEndIfUserIds;
    if (s.script[i] == "loop") laterLoop = static_cast<std::int32_t>(i);
    if (s.script[i] == "endifpage") laterEndIfPage = static_cast<std::int32_t>(i);
    if (s.script[i] == "endifuserids") laterEndIfUserIds = static_cast<std::int32_t>(i);
  }
}

namespace {

bool hasNoInstructions(const InstructionList& list) {
  return list.count() < 1 || (list.count() == 1 && list.items[1].empty());
}

}  // namespace

void Engine::startOperation(Operation op) {
  const std::string portError = "Serial port " + std::to_string(port_.PortNumber) + " error!";
  if (!port_.PortReady) return endRun({RunOutcome::PortNotReady, portError});
  if (op == Operation::Detect) {
    const std::string script = table_ != nullptr ? table_->detectScript : std::string();
    if (script.find_first_not_of(' ') == std::string::npos)
      return endRun({RunOutcome::ScriptRefused, "",
                     "The device file holds no detect algorithm (\"detectalg:\"), so the chip cannot be detected."});
    detectList_ = SplitInstructions(script);
    detected_ = ChipIdentity{};
    detectedWord_ = 0;
  }
  const InstructionList* list = nullptr;
  const char* startText = "";
  switch (op) {
    case Operation::None:
    case Operation::Program: list = &model_.programInstructions; startText = "Begin program all."; break;
    case Operation::Read: list = &model_.readInstructions; startText = "Begin read all."; break;
    case Operation::Erase: list = &model_.eraseInstructions; startText = "Begin erase all."; break;
    case Operation::Blank: list = &model_.blankCheckInstructions; startText = "Begin blank check."; break;
    case Operation::Verify: list = &model_.verifyInstructions; startText = "Begin verify."; break;
    case Operation::Detect: list = &detectList_; startText = "Begin detect."; break;
  }

  plan_ = ProgramPlan{};
  heldOscCal_ = -1;
  heldBandgap_ = -1;
  erased_ = false;
  compareData_ = true;
  compareConfig_ = true;
  if (op == Operation::Program && verifyAfterProgramming_) {
    if (hasNoInstructions(model_.verifyInstructions))
      return endRun({RunOutcome::ScriptRefused, "Program All aborted: the model has no verify algorithm.",
                     "The model '" + model_.name +
                         "' has no verify algorithm to check the programmed chip with.\r\n"
                         "Program All aborted; nothing was sent to the programmer."});
    if (refuseLongWaits(model_.verifyInstructions, Operation::Verify)) return;
  }
  if (refuseLongWaits(*list, op)) return;
  if (op == Operation::Program && verifyAfterProgramming_) {
    plan_ = PlanProgramAll(*list);
    if (plan_.split) list = &plan_.memory;
  }
  InterpreterState& s = state_;
  stage_ = RunStage::Starting;
  prepareRun(*list, op);
  s.startTime = clock_.nowSeconds();
  if (op == Operation::Blank || op == Operation::Verify) ResetMismatchReport();
  locked_ = true;
  host_.disable();
  host_.setStatus(startText);
  host_.yieldToEventLoop();
  if (op == Operation::Read) {
    resetBuffer(buffer_);
    host_.updatedisplay();
    host_.yieldToEventLoop();
  }
  // The port may have failed while the window was serviced above.
  if (!port_.PortReady) return endRun({RunOutcome::PortNotReady, portError});
  // A click on Test Vpp meanwhile switched the voltages on and holds the lock; a run
  // started now would ignore every answer and stay locked for good.
  if (state_.vppTestOn) return endRun({RunOutcome::VppTestOn});
  // Whatever is pending (answers to the Test Vpp switch, stray bytes) answers nothing of this run.
  link_.discardPending();
  pending_ = Pending::None;
  stop_ = Stop::None;
  runProgress_.start(estimateRun(*list, op), clock_.nowSeconds());
  stage_ = RunStage::ProgramHalf;
  s.operation = op;
  reportProgress();
  s.programCounter = 1;
  Step();
}

bool Engine::refuseLongWaits(const InstructionList& list, Operation script) {
  // The window cannot be serviced during a wait, nor can the reply timeout fire: a long
  // one is a fault of the device file, refused before the chip is touched.
  for (std::int32_t i = 1; i <= list.count(); ++i) {
    const Instruction in = RecognizeInstruction(list.items[static_cast<std::size_t>(i)]);
    if (in.kind != InstructionKind::WaitMs || in.waitMs <= kMaxScriptWaitMs) continue;
    LoadScript(list);
    script_ = script;
    state_.programCounter = i;
    refuseScript("asks for a wait of " + std::to_string(in.waitMs) + " ms, longer than the " +
                 std::to_string(kMaxScriptWaitMs) + " ms a step may wait");
    return true;
  }
  return false;
}

void Engine::prepareRun(const InstructionList& list, Operation script) {
  InterpreterState& s = state_;
  LoadScript(list);
  script_ = script;
  s.addressCounter = 0;
  s.flashLast = buffer_.flashSize - 1;
  s.eepromLast = buffer_.eepromSize - 1;
  s.loopStart = 0;  // a "loop" before any opener must not return into an earlier run's script
  walked_ = 0;
  chipPart_ = DefaultPart(model_.deviceIds);  // until this run's device ID check finds the part
}

void Engine::startNextStage(RunStage stage) {
  // Runs inside the step that completed the part before; that step's end arms the reply
  // timer for the first request sent here.
  const bool verifying = stage == RunStage::VerifyHalf || stage == RunStage::ConfigVerifyHalf;
  if (verifying)
    prepareRun(model_.verifyInstructions, Operation::Verify);
  else
    prepareRun(plan_.config, Operation::Program);
  stage_ = stage;
  if (stage == RunStage::VerifyHalf) {
    boundToWrittenExtent();
    ResetMismatchReport();
    // Configuration words written only after this verify are compared by the next one.
    compareConfig_ = !plan_.split;
  } else if (stage == RunStage::ConfigVerifyHalf) {
    // FLASH, EEPROM and user IDs were compared before protection could hide them.
    state_.flashLast = -1;
    state_.eepromLast = -1;
    compareData_ = false;
    compareConfig_ = true;
  }
  state_.programCounter = 1;
  state_.phase = Phase::SendCommand;
  host_.setStatus(verifying ? "Begin verify." : "Begin configuration words.");
  host_.yieldToEventLoop();
  Execute(decoded_[1]);
}

void Engine::boundToWrittenExtent() {
  // Where the program half bulk-erased a memory, beyond the last page that held data
  // and the last EEPROM byte that was not FFh the chip is as erased as the buffer says:
  // reading it back would only cost exchanges. Without that erase, whatever an earlier
  // program left there is read and compared.
  const ScriptExtent extent = WrittenExtent(plan_, buffer_, model_.pageSize);
  state_.flashLast = extent.flashLast;
  state_.eepromLast = extent.eepromLast;
}

RunWork Engine::estimateRun(const InstructionList& first, Operation op) const {
  const ScriptExtent whole{buffer_.flashSize - 1, buffer_.eepromSize - 1};
  RunWork work = CountScriptWork(first, whole, buffer_, model_);
  if (op != Operation::Program || !verifyAfterProgramming_) return work;
  work += CountScriptWork(model_.verifyInstructions, WrittenExtent(plan_, buffer_, model_.pageSize), buffer_, model_);
  if (!plan_.split) return work;
  work += CountScriptWork(plan_.config, whole, buffer_, model_);
  work += CountScriptWork(model_.verifyInstructions, ScriptExtent{}, buffer_, model_);
  return work;
}

void Engine::reportProgress(bool completed) {
  const double now = clock_.nowSeconds();
  RunProgressReport report;
  report.operation = operationTitle();
  report.running = runProgress_.active();
  report.completed = completed;
  report.fraction = completed ? 1.0 : runProgress_.fraction();
  report.secondsLeft = runProgress_.secondsLeft(now);
  report.elapsedSeconds = runProgress_.elapsed(now);
  host_.showRunProgress(report);
}

void Engine::Complete() {
  if (refusal_.outcome != RunOutcome::None) return endRun(Ending(refusal_));
  if (operation_ == Operation::Program && verifyAfterProgramming_) {
    if (stage_ == RunStage::ProgramHalf) return startNextStage(RunStage::VerifyHalf);
    // A memory that failed its verify gets no protection over it.
    if (stage_ == RunStage::VerifyHalf && plan_.split && state_.mismatchCount == 0)
      return startNextStage(RunStage::ConfigHalf);
    if (stage_ == RunStage::ConfigHalf) return startNextStage(RunStage::ConfigVerifyHalf);
  }
  if (operation_ == Operation::Detect) return endRun(detectEnding());
  const double elapsed = clock_.nowSeconds() - state_.startTime;
  state_.elapsedSeconds = elapsed;
  state_.elapsedText = FormatElapsed(elapsed);
  endRun(completion());
}

Engine::Ending Engine::completion() {
  const auto ended = [this](const char* text) {
    return Ending{RunOutcome::Completed,
                  std::string(text) + state_.elapsedText + " seconds elapsed" + host_.finishedStatusEnd()};
  };
  const auto mismatched = [&](const char* text, const char* heading) {
    Ending ending = ended(text);
    ending.outcome = RunOutcome::Mismatches;
    ending.message = std::string(heading) + ":\r\n\r\n" + state_.mismatchReport;
    return ending;
  };
  const bool same = state_.mismatchCount == 0;
  switch (operation_) {
    case Operation::None:
    case Operation::Detect:
    case Operation::Program:
      if (!verifyAfterProgramming_) return ended("Chip programmed. ");
      return same ? ended("Chip programmed and verified. ")
                  : mismatched("Programming failed verification. ", "Chip verify failed");
    case Operation::Erase:
      return ended("Chip erased. ");
    case Operation::Read: {
      Ending ending = ended("Chip read. ");
      ending.redraw = true;
      return ending;
    }
    case Operation::Blank:
      return same ? ended("Chip is blank. ") : mismatched("Chip is not blank. ", "Chip is not blank");
    case Operation::Verify:
      return same ? ended("Chip verified. ") : mismatched("Chip verify failed. ", "Chip verify failed");
  }
  return ended("");
}

std::string FormatElapsed(double seconds) {
  if (!(seconds > 0)) seconds = 0;
  // A hair above the value, so that 3.05 (stored as 3.04999...) keeps its hundredths.
  const double hundredths = std::floor(seconds * 100.0 + 1e-6);
  const auto total = static_cast<long long>(std::min(hundredths, 9.0e17));
  const long long fraction = total % 100;
  return std::to_string(total / 100) + (fraction < 10 ? ".0" : ".") + std::to_string(fraction);
}

}  // namespace halvren
