// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How far a run has come and how long the rest will take. A run's work is counted before
// it starts: the exchanges (one request and its answer) its scripts will make, walking
// each script's loops over the model's sizes as the interpreter will, and the
// milliseconds its waits will take. The exchanges made so far give the fraction done,
// their pace the time left.
#include <cstdint>
#include <string>

#include "buffer/memory_buffer.h"
#include "devices/active_model.h"
#include "engine/program_plan.h"

namespace halvren {

struct RunWork {
  std::int64_t exchanges = 0;
  std::int64_t waitMs = 0;
  RunWork& operator+=(const RunWork& more) {
    exchanges += more.exchanges;
    waitMs += more.waitMs;
    return *this;
  }
};

// The last FLASH word and EEPROM byte a script's loops reach until a "calc" instruction
// sets them again; -1 for none.
struct ScriptExtent {
  std::int32_t flashLast = -1;
  std::int32_t eepromLast = -1;
};

// What Program All's verify half reads back: FLASH only up to the end of the last page
// holding a non-blank word where the program algorithm bulk-erased program memory, the
// EEPROM only up to its last non-FFh byte where it bulk-erased data memory; otherwise
// the whole area.
ScriptExtent WrittenExtent(const ProgramPlan& plan, const MemoryBuffer& buffer, std::int32_t pageSize);

// The work of one script run from its first instruction, the chip answering as the
// buffer expects (the device ID matching, no verify stopped early by its mismatches).
// Stops counting where the interpreter would stop the script as faulty.
RunWork CountScriptWork(const InstructionList& list, ScriptExtent extent, const MemoryBuffer& buffer,
                        const ActiveModel& model);

// The progress of the run under way. The fraction only grows: exchanges beyond the
// count (a run the count fell short of) hold it just below the end until the run ends.
class RunProgress {
 public:
  void start(const RunWork& total, double now);
  void exchanged() { ++done_.exchanges; }
  void waited(std::int32_t milliseconds) { done_.waitMs += milliseconds; }
  // The run has ended: complete or not, nothing more is counted.
  void stop() { active_ = false; }

  bool active() const { return active_; }
  const RunWork& total() const { return total_; }
  const RunWork& done() const { return done_; }
  // 0 to 1 of the run's exchanges.
  double fraction() const;
  // The rest of the exchanges at the pace measured so far, plus the waits still ahead;
  // negative while too little has been measured to tell.
  double secondsLeft(double now) const;
  double elapsed(double now) const { return now - startTime_; }

 private:
  RunWork total_;
  RunWork done_;
  double startTime_ = 0.0;
  bool active_ = false;
};

// A time left as people read it: "7 s", "4:05", "1:02:09"; empty while not known
// (negative). Rounded up to whole seconds, so a run never shows "0 s" before it ends.
std::string TimeLeftText(double seconds);

}  // namespace halvren
