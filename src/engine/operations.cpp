// The five chip operations: their starters and completion routines.
#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace halvren {

Engine::Engine(MemoryBuffer& buffer, ActiveModel& model, PortState& port, UiHost& host, ByteLink& link, Clock& clock)
    : buffer_(buffer), model_(model), port_(port), host_(host), link_(link), clock_(clock) {}

void Engine::ResetToIdle() {
  state_ = InterpreterState{};
  running_ = false;
  stepping_ = false;
  pending_ = Pending::None;
  stop_ = Stop::None;
}

void Engine::StartProgramAll() { StartOperation(Operation::Program); }
void Engine::StartReadAll() { StartOperation(Operation::Read); }
void Engine::StartEraseAll() { StartOperation(Operation::Erase); }
void Engine::StartBlankCheck() { StartOperation(Operation::Blank); }
void Engine::StartVerify() { StartOperation(Operation::Verify); }

void Engine::StartDetect() {
  if (running_ || stepping_ || state_.vppTestOn || ended_) return;
  const std::string script = table_ != nullptr ? table_->detectScript : std::string();
  if (script.find_first_not_of(' ') == std::string::npos) {
    host_.ShowMessage("The device file holds no detect algorithm (\"detectalg:\"), so the chip cannot be detected.",
                      kMessageError);
    return;
  }
  detectList_ = SplitInstructions(script);
  detected_ = ChipIdentity{};
  StartOperation(Operation::Detect);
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

void Engine::StartOperation(Operation op) {
  if (running_ || stepping_ || state_.vppTestOn || ended_) return;
  if (!port_.PortReady) {
    host_.setStatus("Serial port " + std::to_string(port_.PortNumber) + " error!");
    return;
  }
  static constexpr const char* kStartText[] = {"Begin program all.", "Begin read all.", "Begin erase all.",
                                               "Begin blank check.", "Begin verify.", "Begin detect."};
  static constexpr const char* kName[] = {"program", "read", "erase", "blank", "verify", "detect"};
  const InstructionList* lists[] = {&model_.programInstructions, &model_.readInstructions, &model_.eraseInstructions,
                                    &model_.blankCheckInstructions, &model_.verifyInstructions, &detectList_};
  const auto k = static_cast<std::size_t>(op);

  InterpreterState& s = state_;
  operation_ = op;
  const bool verifyHalf = op == Operation::Program && verifyAfterProgramming_;
  if (verifyHalf) {
    const InstructionList& verify = model_.verifyInstructions;
    if (verify.count() < 1 || (verify.count() == 1 && verify.items[1].empty())) {
      host_.setStatus("Program All aborted: the model has no verify algorithm.");
      host_.ShowMessage("The model '" + model_.name +
                            "' has no verify algorithm to check the programmed chip with.\r\n"
                            "Program All aborted; nothing was sent to the programmer.",
                        kMessageError);
      return;
    }
    if (refuseLongWaits(verify, Operation::Verify)) return;
  }
  if (refuseLongWaits(*lists[k], op)) return;
  prepareRun(*lists[k], op);
  s.startTime = clock_.nowSeconds();
  if (op == Operation::Blank || op == Operation::Verify) ResetMismatchReport();
  host_.disable();
  host_.setStatus(kStartText[k]);
  host_.yieldToEventLoop();
  if (op == Operation::Read) {
    resetBuffer(buffer_);
    host_.updatedisplay();
    host_.yieldToEventLoop();
  }
  // The port may have failed while the window was serviced above.
  if (!port_.PortReady) {
    if (!state_.vppTestOn) host_.enable();
    host_.setStatus("Serial port " + std::to_string(port_.PortNumber) + " error!");
    return;
  }
  // A click on Test Vpp meanwhile switched the voltages on and holds the lock; a run
  // started now would ignore every answer and stay locked for good.
  if (state_.vppTestOn) return;
  // Whatever is pending (answers to the Test Vpp switch, stray bytes) answers nothing of this run.
  link_.discardPending();
  operation_ = op;
  pending_ = Pending::None;
  stop_ = Stop::None;
  running_ = true;
  s.programCounter = 1;
  Step();
  if (running_) s.operationName = kName[k];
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
  chipPart_ = DefaultPart(model_.deviceIds);  // until this run's device ID check finds the part
}

void Engine::startVerifyHalf() {
  // Runs inside the step that completed the program algorithm; that step's end arms the
  // reply timer for the first request sent here.
  prepareRun(model_.verifyInstructions, Operation::Verify);
  ResetMismatchReport();
  state_.operationName = "program+verify";
  state_.programCounter = 1;
  state_.phase = 0;
  host_.setStatus("Begin verify.");
  host_.yieldToEventLoop();
  Execute(decoded_[1]);
}

void Engine::Complete() {
  const std::string& name = state_.operationName;
  const bool refused = !refusalStatus_.empty();
  if (!refused && name == "program" && verifyAfterProgramming_) return startVerifyHalf();
  if (listener_) listener_->runEnded();
  if (refused) finishRefusal();
  else if (name == "program") finishProgramAll();
  else if (name == "program+verify") finishProgramAndVerify();
  else if (name == "erase") finishEraseAll();
  else if (name == "read") finishReadAll();
  else if (name == "blank") finishBlankCheck();
  else if (name == "verify") finishVerify();
  else if (name == "detect") finishDetect();
  state_.operationName.clear();
  running_ = false;
  outcome_ = refused ? RunOutcome::ChipRefused : RunOutcome::Completed;
}

void Engine::finishOperation(const std::string& resultText) {
  host_.enable();
  const double elapsed = clock_.nowSeconds() - state_.startTime;
  state_.startTime = elapsed;
  state_.elapsedText = FormatElapsed(elapsed);
  host_.setStatus(resultText + state_.elapsedText + " seconds elapsed...");
  host_.yieldToEventLoop();
}

void Engine::finishProgramAll() { finishOperation("Chip programmed. "); }
void Engine::finishProgramAndVerify() {
  if (state_.mismatchCount == 0) return finishOperation("Chip programmed and verified. ");
  finishOperation("Programming failed verification. ");
  host_.ShowMessage("Chip verify failed:\r\n\r\n" + state_.mismatchReport, kMessageError);
}

void Engine::finishEraseAll() { finishOperation("Chip erased. "); }

void Engine::finishReadAll() {
  finishOperation("Chip read. ");
  host_.updatedisplay();
  host_.yieldToEventLoop();
}

void Engine::finishBlankCheck() {
  if (state_.mismatchCount == 0) return finishOperation("Chip is blank. ");
  finishOperation("Chip is not blank. ");
  host_.ShowMessage("Chip is not blank:\r\n\r\n" + state_.mismatchReport, kMessageError);
}

void Engine::finishVerify() {
  if (state_.mismatchCount == 0) return finishOperation("Chip verified. ");
  finishOperation("Chip verify failed. ");
  host_.ShowMessage("Chip verify failed:\r\n\r\n" + state_.mismatchReport, kMessageError);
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
