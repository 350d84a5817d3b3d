#pragma once
// The programming engine: runs one algorithm script against the programmer, one step
// per answer byte, and carries out the five chip operations around it.
//
// Everything runs on the user-interface thread. The Qt layer (or a test) delivers the
// programmer's bytes to OnReceive, arms a reply timer whenever the listener hears
// awaitingAnswer(), and reports a dead port through OnLinkFailure().
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "buffer/memory_buffer.h"
#include "devices/active_model.h"
#include "engine/instruction.h"
#include "engine/interpreter_state.h"
#include "platform/byte_link.h"
#include "platform/clock.h"
#include "platform/port_state.h"
#include "platform/ui_host.h"

namespace halvren {

// How long a run waits for the programmer's next byte before it is abandoned. Script
// waits happen before the request that follows them, so they never count against it.
constexpr int kReplyTimeoutMs = 3000;

// Told when the engine starts and stops waiting for the programmer.
class EngineListener {
 public:
  virtual ~EngineListener() = default;
  // A step of a run ended with the receive notification on: an answer is awaited.
  virtual void awaitingAnswer() = 0;
  // The run is over (completed, abandoned or ended by a fatal script error).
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

  // Start-up state: idle, no operation, Test Vpp off, every field zero or empty.
  void ResetToIdle();

  // The five chip operations (the five operation buttons and the Tools menu). Each refuses with
  // "Serial port N error!" while the port is not ready, and does nothing while a run or
  // the Test Vpp switch is on.
  void StartProgramAll();
  void StartReadAll();
  void StartEraseAll();
  void StartBlankCheck();
  void StartVerify();
  // Options > Detect Microcontroller Model: runs the database's detect script, which
  // reads the device ID, and selects the model whose ID it is.
  void StartDetect();

  // The receive handler: one Step per byte, in arrival order.
  void OnReceive(std::span<const std::uint8_t> bytes);
  // One interpreter step (the starters and OnReceive call it; idle steps do nothing).
  void Step();

  // Click on the "Test Vpp" switch: switches the programming voltages on (locking the controls) or
  // off (unlocking them). Does nothing while a run is under way.
  void ToggleVppTest();

  // The reply timer ran out: abandons the run that awaits an answer (else nothing).
  void OnReplyTimeout();
  // The port failed and was closed: PortReady false, " error!" status, run abandoned.
  void OnLinkFailure();

  // The requests of the wire protocol (platform/wire_protocol.h); each writes its bytes
  // and yields after each.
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
  bool running() const { return running_; }
  // The run waits for a byte from the programmer (between two steps).
  bool awaitingAnswer() const { return running_ && !stepping_; }
  const InterpreterState& state() const { return state_; }
  InterpreterState& state() { return state_; }

 private:
  enum class Operation { Program, Read, Erase, Blank, Verify, Detect };
  enum class Pending { None, Timeout, LinkFailure };
  enum class Area { Flash, Eeprom, Config1, Config2 };

  // operations.cpp
  void StartOperation(Operation op);
  void Complete();
  void finishOperation(const std::string& resultText);
  void finishProgramAll();
  void finishEraseAll();
  void finishReadAll();
  void finishBlankCheck();
  void finishVerify();
  void LoadScript(const InstructionList& list);

  // device_check.cpp
  void checkDeviceId();
  bool checkIsMisplaced();
  void refuseChip(const std::string& status, const std::string& finding);
  void finishRefusal();
  void finishDetect();

  // interpreter.cpp
  void Execute(const Instruction& in);
  void finishStep();
  void openLoop(std::int32_t last);
  void closeLoop();
  void ifPage();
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
  bool wordToSend(Area area, std::int32_t& word);
  std::int32_t& cell(Area area);

  // abandonment.cpp
  void abandon(Pending why);
  void abandonScript(const std::string& problem);
  void stopRun();
  void unlockAfterAbandon();
  void reportPortError(const std::string& tail);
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
  InstructionList detectList_;
  ChipIdentity detected_;            // what the detect script found
  std::int32_t detectedWord_ = 0;
  std::string refusalStatus_;        // set when the chip was refused: the run ends with it
  std::string refusalMessage_;

  InterpreterState state_;
  std::vector<Instruction> decoded_;        // decoded script, same numbering as state_.script
  std::vector<std::int32_t> nextLoop_;      // index of the first later "loop", 0 when none
  std::vector<std::int32_t> nextEndIfPage_; // index of the first later "endifpage", 0 when none
  std::int32_t loopEntryAddress_ = 0;       // addressCounter when the loop opener last ran
  Operation operation_ = Operation::Program;
  Pending pending_ = Pending::None;
  bool running_ = false;
  bool stepping_ = false;
  bool ended_ = false;  // a fatal script error ended the application
  std::string progress_;
};

// Seconds as "whole.hundredths", the hundredths cut, not rounded: 3.05 -> "3.05",
// 12.5 -> "12.50", 0.004 -> "0.00". Negative values count as 0.
std::string FormatElapsed(double seconds);

}  // namespace halvren
