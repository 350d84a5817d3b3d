// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/run_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/instruction.h"

namespace halvren {
namespace {

// A faulty script the interpreter would stop is counted no further than this.
constexpr std::int64_t kStepLimit = std::int64_t{1} << 26;
// Below this much measured the pace says little.
constexpr std::int64_t kPaceExchanges = 16;
// Nor over less than this many seconds since start(): secondsLeft answers -1 until both thresholds
// are passed and some time went to exchanges.
constexpr double kPaceSeconds = 0.25;

// The instructions that address a FLASH, EEPROM or user ID cell at the walk's address and advance
// it by one.
bool isIndexed(InstructionKind kind) {
  using K = InstructionKind;
  switch (kind) {
    case K::WriteFlash: case K::WriteEeprom: case K::WriteUserId:
    case K::ReadFlash: case K::ReadEeprom: case K::ReadUserId:
    case K::CheckBlankFlash: case K::CheckBlankEeprom: case K::CheckBlankUserId:
    case K::CheckFlash: case K::CheckEeprom: case K::CheckUserId:
      return true;
    default:
      return false;
  }
}

// The memory an indexed instruction steps through: 0 FLASH, 1 EEPROM, 2 user IDs.
int areaOf(InstructionKind kind) {
  using K = InstructionKind;
  switch (kind) {
    case K::WriteEeprom: case K::ReadEeprom: case K::CheckBlankEeprom: case K::CheckEeprom: return 1;
    case K::WriteUserId: case K::ReadUserId: case K::CheckBlankUserId: case K::CheckUserId: return 2;
    default: return 0;
  }
}

// The instructions that touch the third configuration word, which a buffer with fewer than three
// words in use makes faulty.
bool usesConfig3(InstructionKind kind) {
  using K = InstructionKind;
  return kind == K::WriteConfig3 || kind == K::ReadConfig3 || kind == K::CheckBlankConfig3 ||
         kind == K::CheckConfig3;
}

// One walk of a script, mirroring the interpreter's control flow without a programmer.
class ScriptWalk {
 public:
  // Decodes the script once, counting from 1 (item 0 is never run), and records for each
  // instruction the index of the next "loop", "endifpage" and "endifuserids" after it, 0 when
  // none. Walking backwards stores each index before the marker at that position updates it. For
  // example, items [x, setflashloop, writeflash, loop] give nextLoop_[1] = 3. At least two slots
  // keep index 1 present for an empty list.
  ScriptWalk(const InstructionList& list, ScriptExtent extent, const MemoryBuffer& buffer, const ActiveModel& model)
      : buffer_(buffer), model_(model), flashLast_(extent.flashLast), eepromLast_(extent.eepromLast) {
    const std::size_t n = std::max<std::size_t>(list.items.size(), 2);
    code_.assign(n, Instruction{});
    nextLoop_.assign(n, 0);
    nextEndIfPage_.assign(n, 0);
    nextEndIfUserIds_.assign(n, 0);
    std::int32_t loop = 0, endIfPage = 0, endIfUserIds = 0;
    for (std::size_t i = n - 1; i >= 1; --i) {
      const std::string text = i < list.items.size() ? list.items[i] : std::string();
      code_[i] = RecognizeInstruction(text);
      nextLoop_[i] = loop;
      nextEndIfPage_[i] = endIfPage;
      nextEndIfUserIds_[i] = endIfUserIds;
      if (text == "loop") loop = static_cast<std::int32_t>(i);
      if (text == "endifpage") endIfPage = static_cast<std::int32_t>(i);
      if (text == "endifuserids") endIfUserIds = static_cast<std::int32_t>(i);
    }
    length_ = static_cast<std::int32_t>(n) - 1;
  }

  RunWork run() {
    // Walks until the program counter leaves 1 to length_, a step reports a fault, or kStepLimit
    // steps have passed; the work counted so far is the result in each case.
    for (std::int64_t steps = 0; pc_ >= 1 && pc_ <= length_ && steps < kStepLimit; ++steps) {
      if (!step(code_[static_cast<std::size_t>(pc_)])) break;
    }
    return work_;
  }

 private:
  // One instruction; false where the interpreter would end the run.
  bool step(const Instruction& in) {
    using K = InstructionKind;
    switch (in.kind) {
      case K::Begin:
        // A model with neither known voltage sequence ends the walk before any exchange is
        // counted.
        if (model_.voltageSequence != kVddBeforeVpp && model_.voltageSequence != kVppBeforeVdd) return false;
        return next(1);
      case K::End: return next(1);
      case K::CalcFlash:
        flashLast_ = lastProgrammedFlashWord(buffer_);
        return next(1);
      case K::CalcFlashPage:
        if (model_.pageSize < 1) return false;
        // Rounds the last programmed word up to the end of its page, so a page loop writes whole
        // pages.
        flashLast_ = FlashPageEnd(lastProgrammedFlashWord(buffer_), model_.pageSize);
        return next(1);
      case K::CalcEeprom:
        eepromLast_ = lastProgrammedEepromByte(buffer_);
        return next(1);
      case K::SetFlashLoop: return openLoop(flashLast_);
      case K::SetEepromLoop: return openLoop(eepromLast_);
      case K::SetUserIdLoop: return openLoop(kUserIdCount - 1);
      case K::Loop: return closeLoop();
      case K::IfPage: {
        const std::int32_t endAt = nextEndIfPage_[static_cast<std::size_t>(pc_)];
        if (endAt == 0 || model_.pageSize < 1) return false;
        ++work_.exchanges;
        // Counts one exchange and enters the block only at a page boundary past address 0. With
        // pageSize 4, addresses 4 and 8 enter, while 0 and 5 jump past the matching endifpage.
        pc_ = address_ > 0 && address_ % model_.pageSize == 0 ? pc_ + 1 : endAt + 1;
        return true;
      }
      case K::EndIfPage: return next(1);
      case K::IfUserIds: {
        const std::int32_t endAt = nextEndIfUserIds_[static_cast<std::size_t>(pc_)];
        if (endAt == 0) return false;
        // Erased user IDs skip the block; the bounds themselves cost no exchange.
        pc_ = userIdsErased(buffer_) ? endAt + 1 : pc_ + 1;
        return silently();
      }
      case K::EndIfUserIds:
        ++pc_;
        return silently();
      case K::WaitProgrammingTime:
        // A programming time outside the allowed range is faulty and ends the count.
        if (model_.programmingTime < kMinProgrammingTimeMs || model_.programmingTime > kMaxProgrammingTimeMs)
          return false;
        work_.waitMs += model_.programmingTime;
        return next(1);
      case K::WaitMs:
        if (in.waitMs < 0) return false;
        work_.waitMs += in.waitMs;
        return next(1);
      case K::CheckDeviceId:
        return model_.deviceIds.status != DeviceIds::Status::Malformed && next(1);
      // A literal write is a command and its data word: two exchanges.
      case K::WriteLiteral: return in.code >= 0 && in.literal >= 0 && next(2);
      case K::CommandOnly: return in.code >= 0 && next(1);
      case K::Unrecognized: return false;
      default: return transfer(in);
    }
  }

  // The writes, reads and checks: a write or a read is a command and its word, a check
  // one request; FLASH, EEPROM and user ID instructions step the address.
  bool transfer(const Instruction& in) {
    using K = InstructionKind;
    // Checks are told apart by their place in the enum, from CheckBlankFlash to CheckUserId. They
    // carry no command code, so only writes and reads need one.
    const bool checks = in.kind >= K::CheckBlankFlash && in.kind <= K::CheckUserId;
    if (!checks && in.code < 0) return false;
    // ReadTemp reads into the temporary word and addresses no cell, so neither range applies.
    if (in.kind != K::ReadTemp) {
      if (isIndexed(in.kind) && !inRange(areaOf(in.kind))) return false;
      if (usesConfig3(in.kind) && configWordsInUse(buffer_) < 3) return false;
    }
    if (isIndexed(in.kind)) ++address_;
    return next(checks ? 1 : 2);
  }

  bool inRange(int area) const {
    if (address_ < 0) return false;
    if (area == 0) return address_ < buffer_.flashSize && static_cast<std::size_t>(address_) < buffer_.flash.size();
    if (area == 1) return address_ < buffer_.eepromSize && static_cast<std::size_t>(address_) < buffer_.eeprom.size();
    return address_ < kUserIdCount;
  }

  bool next(int exchanges) {
    work_.exchanges += exchanges;
    ++pc_;
    return true;
  }

  // Records where the loop opened and the address on entry, and counts one exchange. The body runs
  // while the address is at most last. Past it, the address returns to 0 for the next loop and
  // control moves past the matching "loop". With last -1 (no programmed cells) the body is skipped
  // at once.
  bool openLoop(std::int32_t last) {
    const std::int32_t loopAt = nextLoop_[static_cast<std::size_t>(pc_)];
    if (loopAt == 0) return false;
    loopStart_ = pc_;
    loopEntryAddress_ = address_;
    ++work_.exchanges;
    if (address_ <= last) {
      ++pc_;
    } else {
      address_ = 0;
      pc_ = loopAt + 1;
    }
    return true;
  }

  bool closeLoop() {
    // Faulty unless this "loop" is the one the opener matched.
    if (loopStart_ < 1 || nextLoop_[static_cast<std::size_t>(loopStart_)] != pc_) return false;
    // A body that left the address where it entered would repeat forever, so the walk stops
    // counting there.
    if (address_ == loopEntryAddress_) return false;
    ++work_.exchanges;
    pc_ = loopStart_;
    return true;
  }

  // A user ID block's bounds ask nothing: the step goes on with what they lead to, or
  // asks for the next step where the script ends there.
  bool silently() {
    // Where the jump leads past the script's end, the step that follows still asks for one
    // exchange, counted here.
    if (pc_ > length_) ++work_.exchanges;
    return true;
  }

  const MemoryBuffer& buffer_;
  const ActiveModel& model_;
  std::vector<Instruction> code_;
  std::vector<std::int32_t> nextLoop_, nextEndIfPage_, nextEndIfUserIds_;
  std::int32_t length_ = 0;
  std::int32_t pc_ = 1;
  std::int32_t address_ = 0;
  std::int32_t flashLast_;
  std::int32_t eepromLast_;
  std::int32_t loopStart_ = 0;
  std::int32_t loopEntryAddress_ = 0;
  RunWork work_;
};

}  // namespace

ScriptExtent WrittenExtent(const ProgramPlan& plan, const MemoryBuffer& buffer, std::int32_t pageSize) {
  // Starts from each whole area, size minus 1, which is -1 for an area of size 0. FLASH is then
  // narrowed to a page end, never past the model's last word.
  ScriptExtent extent{buffer.flashSize - 1, buffer.eepromSize - 1};
  if (plan.erasesFlash)
    extent.flashLast = std::min(FlashPageEnd(lastProgrammedFlashWord(buffer), pageSize), extent.flashLast);
  if (plan.erasesEeprom) extent.eepromLast = lastProgrammedEepromByte(buffer);
  return extent;
}

RunWork CountScriptWork(const InstructionList& list, ScriptExtent extent, const MemoryBuffer& buffer,
                        const ActiveModel& model) {
  return ScriptWalk(list, extent, buffer, model).run();
}

void RunProgress::start(const RunWork& total, double now) {
  total_ = total;
  done_ = RunWork{};
  startTime_ = now;
  active_ = true;
}

double RunProgress::fraction() const {
  // An empty count gives 0 instead of dividing by zero.
  if (total_.exchanges <= 0) return 0.0;
  const double part = static_cast<double>(done_.exchanges) / static_cast<double>(total_.exchanges);
  // Held below 1 so exchanges beyond the count never show the run as done.
  return std::min(part, 0.999);
}

double RunProgress::secondsLeft(double now) const {
  const double waitedSeconds = static_cast<double>(done_.waitMs) / 1000.0;
  // Time spent in waits is taken out of the elapsed time, so the pace measures exchanges alone.
  const double exchangeSeconds = elapsed(now) - waitedSeconds;
  if (done_.exchanges < kPaceExchanges || elapsed(now) < kPaceSeconds || exchangeSeconds <= 0) return -1.0;
  const double pace = exchangeSeconds / static_cast<double>(done_.exchanges);
  const double exchangesLeft = static_cast<double>(std::max<std::int64_t>(total_.exchanges - done_.exchanges, 0));
  const double waitsLeft = static_cast<double>(std::max<std::int64_t>(total_.waitMs - done_.waitMs, 0)) / 1000.0;
  // Example: 100 exchanges in 3 s, 1 s of it waits, gives a pace of 0.02 s. With 400 exchanges and
  // 2 s of waits still ahead, the result is 400 × 0.02 + 2 = 10 s.
  return exchangesLeft * pace + waitsLeft;
}

std::string TimeLeftText(double seconds) {
  // Written as !(seconds >= 0) so NaN also gives the empty text.
  if (!(seconds >= 0)) return {};
  // Capped at 359999 s, which shows as 99:59:59. Rounded up: 4.2 s shows as "5 s" and 245 s as
  // "4:05".
  const auto total = static_cast<long long>(std::ceil(std::min(seconds, 359999.0)));
  char text[32];
  if (total < 60)
    std::snprintf(text, sizeof text, "%lld s", total);
  else if (total < 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  return text;
}

}  // namespace halvren
