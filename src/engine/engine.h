// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The programming engine: runs one algorithm script against the programmer, one step
// per answer byte, and carries out the five chip operations around it.
//
// Everything runs on the user-interface thread. The Qt layer (or a test) delivers the
// programmer's bytes to OnReceive, arms a reply timer whenever the listener hears
// awaitingAnswer(), and reports a dead port through OnLinkFailure().
//
// Every run ends in one place, and so does every start that is refused: the outcome is
// set, the engine leaves its running state, the controls are unlocked, the status line
// set and the message shown, in that order; result() then holds what the run ended
// with. A front end starts an operation, waits while running(), and reads one result
// per run.
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "buffer/memory_buffer.h"
#include "devices/active_model.h"
#include "engine/instruction.h"
#include "engine/interpreter_state.h"
#include "engine/program_plan.h"
#include "engine/run_progress.h"
#include "engine/run_result.h"
#include "platform/byte_link.h"
#include "platform/clock.h"
#include "platform/port_state.h"
#include "platform/ui_host.h"

namespace halvren {

// How long a run waits for the programmer's next byte before it is abandoned. Script
// waits happen before the request that follows them, so they never count against it.
constexpr int kReplyTimeoutMs = 3000;
// The longest wait a script may write out as a number; longer ones are refused before
// the run starts, since neither the window nor the reply timeout is serviced meanwhile.
constexpr std::int32_t kMaxScriptWaitMs = 1000;

// Told when the engine starts and stops waiting for the programmer.
class EngineListener {
 public:
  virtual ~EngineListener() = default;
  // A step of a run ended with the receive notification on: an answer is awaited.
  virtual void awaitingAnswer() = 0;
  // The run is over (completed, abandoned, ended by a fatal script error), or a start was refused.
  virtual void runEnded() = 0;
};

class Engine {
 public:
  Engine(MemoryBuffer& buffer, ActiveModel& model, PortState& port, UiHost& host, ByteLink& link, Clock& clock);

  // Optional; one listener at a time, nullptr for none.
  void setListener(EngineListener* listener) { listener_ = listener; }

  // The device database, to name the chip in the socket when it is not the selected
  // model and to find the detect script. Without one, a foreign ID counts as unknown.
  void setDeviceTable(const DeviceTable* table) { table_ = table; }
  // Selects model k (1-based) as the model dialog does; called when Detect found it.
  void setModelChooser(std::function<void(int)> choose) { chooseModel_ = std::move(choose); }
  // Told which part of the active model (F or LF) the device ID check found in the socket.
  void setPartFoundListener(std::function<void(IdMatch)> found) { partFound_ = std::move(found); }

  // Start-up state: idle, no operation, Test Vpp off, every field zero or empty.
  void ResetToIdle();

  // The five chip operations (the five operation buttons and the Tools menu). Each refuses with
  // "Serial port N error!" while the port is not ready (RunOutcome::PortNotReady), and does
  // nothing, the result included, while a run or the Test Vpp switch is on. A start (or a
  // Test Vpp click) that comes while a run is ending, when the window is unlocked and
  // services its events, is taken up once the engine call that ended the run returns.
  void StartProgramAll();
  void StartReadAll();
  void StartEraseAll();
  void StartBlankCheck();
  void StartVerify();
  // Options > Detect Microcontroller Model: runs the database's detect script, which
  // reads the device ID, and selects the model whose ID it is.
  void StartDetect();
  // What the last Detect found: the model (0 when none) and F or LF part, and the ID word
  // it read (also when the socket read as empty or the chip as unknown; 0 before the read).
  const ChipIdentity& detectedChip() const { return detected_; }
  std::int32_t detectedWord() const { return detectedWord_; }

  // With this on, Program All goes on with the model's verify algorithm once its own
  // algorithm is done, and reports success only when the chip then reads back as the
  // buffer: the wire has no checksum, so a lost or garbled byte can put a run out of step
  // without anything else noticing. When the program algorithm writes configuration
  // words, it is carried out in two parts (ProgramPlan): memory first, which is then
  // verified, and the configuration words after that, which are then verified, so that
  // code or data protection they switch on cannot hide the memory from the verify. The
  // verify reads FLASH only up to the end of the last page holding a non-blank word when
  // the program algorithm bulk-erases program memory, and the EEPROM only up to its last
  // non-FFh byte when it bulk-erases data memory; otherwise the whole area. StartVerify
  // compares the whole chip. Off (the default) ends Program All after programming.
  void setVerifyAfterProgramming(bool on) { verifyAfterProgramming_ = on; }
  bool verifyAfterProgramming() const { return verifyAfterProgramming_; }

  // The receive handler: one Step per byte, in arrival order.
  void OnReceive(std::span<const std::uint8_t> bytes);
  // One interpreter step (the starters and OnReceive call it; idle steps do nothing).
  void Step();

  // Click on the "Test Vpp" switch: switches the programming voltages on (locking the controls) or
  // off (unlocking them). Does nothing while a run is under way.
  void ToggleVppTest();

  // Ends the run at the next point where the programmer has answered a whole request: the
  // power-off request goes out, and once it is answered the run ends as Stopped (a reply
  // timeout meanwhile abandons it as usual). Nothing when no run is under way.
  void RequestStop();

  // The reply timer ran out: abandons the run that awaits an answer (else nothing).
  void OnReplyTimeout();
  // The port failed and was closed: PortReady false, " error!" status, run abandoned.
  void OnLinkFailure();

  // The requests of the wire protocol (platform/wire_protocol.h); each writes its bytes
  // and then yields once.
  void SendNext();
  void SendPowerOn();   // 101 or 102 by the model's voltage sequence; nothing for another value
  void SendPowerOff();
  void SendCommand(std::uint8_t code);
  void SendWord(std::uint16_t word);  // low byte, then high byte
  void RequestWord();

  // The blank check / verify report: header only, and one more mismatch line. The 25th
  // line jumps the run to the script's last instruction.
  void ResetMismatchReport();
  void AddMismatch(const std::string& location, const std::string& readValue, const std::string& expectedValue);

  // A run is under way (from its first step to its completion or abandonment).
  bool running() const { return IsScriptStage(stage_); }
  // The run waits for a byte from the programmer (between two steps).
  bool awaitingAnswer() const { return running() && !stepping_; }
  // A run is under way or ending: a start now would not begin at once.
  bool busy() const { return running() || stage_ == RunStage::Ending; }
  RunStage stage() const { return stage_; }
  // How the last run ended, or why the last start was refused, with the operation, the
  // status text and the message it ended with. Set before the controls are unlocked.
  const RunResult& result() const { return result_; }
  RunOutcome outcome() const { return result_.outcome; }
  // The run's progress: its exchanges counted ahead and made so far.
  const RunProgress& progress() const { return runProgress_; }
  const InterpreterState& state() const { return state_; }
  InterpreterState& state() { return state_; }

 private:
  enum class Pending { None, Timeout, LinkFailure };
  enum class Area { Flash, Eeprom, UserId, Config1, Config2, Config3 };

  // How a run ends, for endRun.
  struct Ending {
    Ending(RunOutcome outcome = RunOutcome::None, std::string status = {}, std::string message = {},
           MessageKind kind = kMessageError, bool redraw = false, bool switchOff = false)
        : outcome(outcome), status(std::move(status)), message(std::move(message)), kind(kind), redraw(redraw),
          switchOff(switchOff) {}
    RunOutcome outcome;
    std::string status;   // empty: the status line stays as it is
    std::string message;  // empty: no message box
    MessageKind kind;
    bool redraw;     // the grids show the buffer again (it may hold a partial read)
    bool switchOff;  // the power-off request goes out once the run is left
  };

  // programmer_link.cpp
  void countExchange();

  // run_ending.cpp
  // The one way a run, or a refused start, ends: outcome, running state, unlock, status, message.
  void endRun(const Ending& ending);
  void leaveRunningState();
  // A start or a Test Vpp click that comes while a run is ending waits for the outermost
  // engine call to return; true when `action` was kept for then.
  bool deferWhileEnding(std::function<void()> action);
  void takeUpDeferred();
  // Marks an engine call from outside (a start, an answer, a timeout, a port failure, a
  // Test Vpp click); the outermost one takes up what was deferred on its way out.
  class Entry {
   public:
    explicit Entry(Engine& engine) : engine_(engine) { ++engine_.entries_; }
    ~Entry() {
      if (--engine_.entries_ == 0) engine_.takeUpDeferred();
    }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

   private:
    Engine& engine_;
  };

  // operations.cpp
  void StartOperation(Operation op);
  void startOperation(Operation op);
  void Complete();
  Ending completion();
  // Program All goes on with its next part (a verify half, or the configuration words).
  void startNextStage(RunStage stage);
  // The verify half's FLASH and EEPROM loops end where the program half's data ends,
  // each only where the program algorithm bulk-erased that memory.
  void boundToWrittenExtent();
  // The whole run's work, every part Program All will go on with included.
  RunWork estimateRun(const InstructionList& first, Operation op) const;
  // Tells the host how far the run has come; `completed` once its scripts ran to their end.
  void reportProgress(bool completed = false);
  bool refuseLongWaits(const InstructionList& list, Operation script);
  void prepareRun(const InstructionList& list, Operation script);
  void LoadScript(const InstructionList& list);

  // device_check.cpp
  void checkDeviceId();
  void checkUnidentifiable(std::int32_t word);
  bool checkIsMisplaced();
  void refuseChip(const std::string& status, const std::string& finding, const std::string& advice = {});
  Ending detectEnding();

  // interpreter.cpp
  void Execute(const Instruction& in);
  void finishStep();
  void openLoop(std::int32_t last);
  void closeLoop();
  void ifPage();
  void ifUserIds();
  void continueSilently();
  void wait(std::int32_t milliseconds);
  void unrecognized();
  void advanceThenNext();

  // transfer_instructions.cpp
  void writeArea(const Instruction& in, Area area);
  void writeLiteral(const Instruction& in);
  void commandOnly(const Instruction& in);
  void readArea(const Instruction& in, Area area, bool toTemp);
  void check(Area area, bool blank);
  void showProgress(Area area);
  bool cellInRange(Area area);
  std::int32_t storedConfigBits(Area area) const;
  bool wordToSend(Area area, std::int32_t& word);
  std::int32_t& cell(Area area);

  // calibration.cpp
  void walkToOscCal();
  void readCalibration(const Instruction& in, std::int32_t& held, std::int32_t bits);
  void writeCalibration(const Instruction& in, bool oscCal);
  // The word a write of the buffer's cell sends: the chip's own calibration in place of
  // the image's (the OSCCAL word, the bandgap bits of the first configuration word).
  bool calibratedWord(Area area, std::int32_t& word);
  // "OSCCAL 3480h, bandgap bits 2000h", the values this run read from the chip; "" when none.
  std::string heldCalibrationText() const;

  // abandonment.cpp
  void abandon(Pending why);
  void stopOnRequest();
  void abandonScript(const std::string& problem);
  // Stops a run the script cannot carry on; the power-off request only when the voltages
  // may be on.
  void endScriptRun(const std::string& message, bool switchOff);
  // A script found faulty before its run starts: reported, and nothing is sent.
  void refuseScript(const std::string& problem);
  std::string scriptProblemMessage(const std::string& problem, const std::string& outcome) const;
  void reportPortError(const std::string& tail);
  static std::string OperationTitle(Operation operation);
  std::string operationTitle() const;

  MemoryBuffer& buffer_;
  ActiveModel& model_;
  PortState& port_;
  UiHost& host_;
  ByteLink& link_;
  Clock& clock_;
  EngineListener* listener_ = nullptr;
  const DeviceTable* table_ = nullptr;
  std::function<void(int)> chooseModel_;
  std::function<void(IdMatch)> partFound_;
  InstructionList detectList_;
  ChipIdentity detected_;            // what the detect script found
  std::int32_t detectedWord_ = 0;
  Ending refusal_;                   // set when the chip was refused: the run ends with it

  InterpreterState state_;
  std::vector<Instruction> decoded_;        // decoded script, same numbering as state_.script
  std::vector<std::int32_t> nextLoop_;      // index of the first later "loop", 0 when none
  std::vector<std::int32_t> nextEndIfPage_; // index of the first later "endifpage", 0 when none
  std::vector<std::int32_t> nextEndIfUserIds_;  // the same for "endifuserids"
  IdMatch chipPart_ = IdMatch::F;           // the part the device ID check found, whose masks apply
  std::int32_t loopEntryAddress_ = 0;       // addressCounter when the loop opener last ran
  Operation operation_ = Operation::Program;
  Operation script_ = Operation::Program;  // whose algorithm the loaded script is (Verify in Program All's second half)
  bool verifyAfterProgramming_ = false;
  ProgramPlan plan_;             // Program All's parts, from the program algorithm
  bool compareData_ = true;      // the verify compares FLASH, EEPROM and user IDs
  bool compareConfig_ = true;    // the verify compares the configuration words
  Pending pending_ = Pending::None;
  RunResult result_;
  enum class Stop { None, Requested, PowerOffSent };
  Stop stop_ = Stop::None;
  RunStage stage_ = RunStage::Idle;
  bool stepping_ = false;
  bool locked_ = false;   // this run locked the controls
  int entries_ = 0;       // engine calls under way, nested
  std::deque<std::function<void()>> deferred_;
  bool ended_ = false;  // a fatal script error ended the application
  std::string progress_;
  // The factory calibration read from the chip in this operation (all its parts): the
  // OSCCAL word and the bandgap bits; -1 until read.
  std::int32_t heldOscCal_ = -1;
  std::int32_t heldBandgap_ = -1;
  std::int32_t walked_ = 0;   // Increment Address requests "walkosccal" has sent
  bool erased_ = false;       // a bulk or chip erase went out in this operation
  RunProgress runProgress_;
};

// Seconds as "whole.hundredths", the hundredths cut, not rounded: 3.05 -> "3.05",
// 12.5 -> "12.50", 0.004 -> "0.00". Negative values count as 0.
std::string FormatElapsed(double seconds);

// True for the status texts that report a transfer's progress ("F:12/2048", "E:3/256",
// "CONF1:"): one for every word, each outdated by the next.
bool IsProgressText(const std::string& text);

}  // namespace halvren
