// SPDX-License-Identifier: GPL-3.0-or-later
#include "chip.h"
#include "trace_text.h"

#include <algorithm>
#include <cstdio>

namespace halvren::sim {
namespace {

constexpr std::uint16_t kErasedWord = 0x3FFF;
// The erased EEPROM value is not given in Microchip's programming documents; FFh is what
// the data sheets' EEPROM write (erase, then program) implies.
constexpr std::uint8_t kErasedByte = 0xFF;
constexpr int kConfigSpaceWords = 0x200;
constexpr int kUserIdLast = 3;
constexpr int kRevisionOffset = 5;
constexpr int kDeviceIdOffset = 6;
constexpr int kConfig1Offset = 7;
constexpr int kConfig2Offset = 8;
constexpr int kConfig3Offset = 9;
constexpr std::uint16_t kLastBulkEraseAddress = 0x8008;

}  // namespace

ChipTimings TimingsFor(const PartInfo& part) {
  ChipTimings timings;
  if (IsClassic(part)) {
    // The longest wait each kind of operation can need, however the family does it.
    const ClassicTimes& t = part.classic->times;
    timings.programRow = std::max({t.program, t.eraseProgram, t.externalMin});
    timings.programConfig = std::max({t.programConfig, t.eraseProgram, t.externalMin});
    timings.programEeprom = std::max({t.programData, t.eraseProgram});
    timings.bulkErase = std::max({t.bulkErase, t.setupErase, t.chipErase});
    timings.rowErase = t.rowErase;
    timings.externalMin = t.externalMin;
    timings.dischargeAfterExternal = t.discharge;
    return timings;
  }
  if (part.timing == PartTiming::ProgrammerWaits) {
    timings.programRow = 0.01092;
    timings.programConfig = 0.0053;
    timings.bulkErase = 0.01092;
    timings.rowErase = 0.006;
  }
  return timings;
}

Chip::Chip(const PartInfo& part, ChipTimings timings)
    : part_(part),
      timings_(timings),
      latches_(static_cast<std::size_t>(part.latches), kErasedWord),
      flash_(static_cast<std::size_t>(part.flashWords), kErasedWord),
      config_(kConfigSpaceWords, 0),
      eeprom_(static_cast<std::size_t>(part.eepromBytes), kErasedByte) {
  if (IsClassic(part)) {
    initClassic();
    return;
  }
  for (int i = 0; i <= kUserIdLast; ++i) config_[static_cast<std::size_t>(i)] = kErasedWord;
  config_[kRevisionOffset] = part.revisionWord;
  config_[kDeviceIdOffset] = part.deviceId;
  config_[kConfig1Offset] = kErasedWord;
  config_[kConfig2Offset] = kErasedWord;
  // Factory calibration words, never erased, never written over ICSP: from 8009h, or
  // from 800Ah where CONFIG3 takes 8009h.
  const std::size_t calibration = part.configWords == 3 ? 10 : 9;
  if (part.configWords == 3) config_[kConfig3Offset] = kErasedWord;
  config_[calibration] = 0x2A5A;
  config_[calibration + 1] = 0x15A5;
}

bool Chip::writableConfigOffset(int offset) const {
  // Classic one-word parts have a calibration word, or nothing, at 2008h.
  if (IsClassic(part_) && offset == kConfig2Offset) return part_.configWords == 2;
  return (offset >= 0 && offset <= kUserIdLast) || offset == kConfig1Offset || offset == kConfig2Offset ||
         (offset == kConfig3Offset && part_.configWords == 3);
}

void Chip::note(const std::string& text) const {
  if (trace_) trace_(text);
}

void Chip::powerOn(double now, bool vppFirst) {
  if (powered_) interrupt(now, "a second power-on");
  powered_ = true;
  entered_ = true;
  if (IsClassic(part_) && !vppFirst && part_.classic->vppFirstWithInternalOscillator) {
    const std::uint16_t config = config_[kConfig1Offset];
    const bool internalOscillator = (config & 0x0006) == 0x0004;  // FOSC 100 or 101
    if (internalOscillator && (config & 0x0020) == 0) {
      entered_ = false;
      note("Vdd before Vpp with the internal oscillator and MCLR off: the chip runs its code, not Program/Verify mode");
    }
  }
  // Entering Program/Verify mode clears the address counter.
  pc_ = 0;
  waiting_ = Waiting::None;
  loaded_ = LoadKind::None;
  external_ = External{};
  resetLatches();
  armed_ = Armed::None;
  setupHalf_ = false;
  setupMode_ = false;
}

void Chip::powerOff(double now) {
  if (!powered_) return;
  interrupt(now, "power-off");
  if (external_.active) {
    ++spoiled_;
    note("spoiled: " + external_.what + " (power removed before End Externally Timed)");
    external_ = External{};
  }
  powered_ = false;
  waiting_ = Waiting::None;
}

void Chip::interrupt(double now, const char* cause) {
  if (!pending_.active) return;
  if (now >= pending_.due) {
    pending_.effect();
  } else {
    ++spoiled_;
    note("spoiled: " + pending_.what + " cut short by " + cause + " after " +
         Ms(now - (pending_.due - pending_.duration)) + " of " + Ms(pending_.duration));
  }
  pending_ = Pending{};
}

void Chip::settle(double now) {
  if (pending_.active && now >= pending_.due) {
    pending_.effect();
    pending_ = Pending{};
  }
}

void Chip::startTimed(double now, double duration, std::string what, std::function<void()> effect) {
  pending_.active = true;
  pending_.due = now + duration;
  pending_.duration = duration;
  pending_.what = std::move(what);
  pending_.effect = std::move(effect);
}

void Chip::resetLatches() {
  // Whether ICSP writes reset the latches to 3FFFh is not confirmed (self-write does);
  // resetting them is the stricter choice: a script that relies on words left in the
  // latches by an earlier row writes 3FFFh there instead.
  std::fill(latches_.begin(), latches_.end(), kErasedWord);
  configLatch_ = kErasedWord;
  dataLatch_ = kErasedByte;
  std::fill(std::begin(idLatches_), std::end(idLatches_), kErasedWord);
  idLoaded_ = 0;
}

int Chip::eepromIndex() const {
  // The EEPROM byte address is taken to be the address counter (inferred from the
  // PICkit 2 and pickle scripts, not confirmed). Counter values beyond the EEPROM are
  // not wrapped into it: a script must reset the address before an EEPROM pass.
  if (!hasEeprom() || pc_ >= part_.eepromBytes) return -1;
  return pc_;
}

void Chip::command(int code, double now) {
  code &= 0x1F;  // six bits on the wire, the top one not decoded
  if (!powered_ || !entered_) {
    note("command " + Hex4(static_cast<unsigned>(code)) + " ignored: " + (powered_ ? "not in Program/Verify mode" : "voltages off"));
    return;
  }
  if (IsClassic(part_)) {
    classicCommand(code, now);
    return;
  }
  if (external_.active && code != kEndExternallyTimed) {
    ++spoiled_;
    note("spoiled: " + external_.what + " (a command came before End Externally Timed)");
    external_ = External{};
  }
  interrupt(now, ("command " + Hex4(static_cast<unsigned>(code))).c_str());
  if (waiting_ != Waiting::None) {
    note("the previous command's data word never came; it had no effect");
    waiting_ = Waiting::None;
  }
  const bool dataCommand = code == kLoadDataData || code == kReadDataData || code == kBulkEraseData;
  if (dataCommand && !hasEeprom()) {
    // Parts without EEPROM lack these commands; what the silicon does with them is not
    // known. They do nothing here and a word read after one reads 0, so a script that
    // relies on them cannot pass.
    note("command " + Hex4(static_cast<unsigned>(code)) + " ignored: this part has no data memory");
    return;
  }
  switch (code) {
    case kLoadConfiguration: waiting_ = Waiting::LoadConfiguration; break;
    case kLoadDataProgram: waiting_ = Waiting::LoadProgram; break;
    case kLoadDataData: waiting_ = Waiting::LoadData; break;
    case kReadDataProgram: waiting_ = Waiting::ReadProgram; break;
    case kReadDataData: waiting_ = Waiting::ReadData; break;
    case kIncrementAddress:
      // 7FFFh wraps to 0000h, FFFFh to 8000h.
      pc_ = static_cast<std::uint16_t>((pc_ & 0x8000) | ((pc_ + 1) & 0x7FFF));
      break;
    case kResetAddress: pc_ = 0; break;
    case kBeginInternallyTimed: beginInternallyTimed(now); break;
    case kBeginExternallyTimed: beginExternallyTimed(now); break;
    case kEndExternallyTimed: endExternallyTimed(now); break;
    case kBulkEraseProgram: bulkEraseProgram(now); break;
    case kBulkEraseData: bulkEraseData(now); break;
    case kRowEraseProgram: rowErase(now); break;
    default: note("command " + Hex4(static_cast<unsigned>(code)) + " is not a command of this family; ignored"); break;
  }
}

void Chip::dataWord(std::uint16_t word, double) {
  if (!powered_ || !entered_) return;
  if (IsClassic(part_)) {
    classicDataWord(word);
    return;
  }
  switch (waiting_) {
    case Waiting::LoadConfiguration:
      pc_ = 0x8000;
      configLatch_ = word & kErasedWord;
      loaded_ = LoadKind::Program;
      break;
    case Waiting::LoadProgram:
      if (pc_ < 0x8000) {
        // The latch is chosen by the low address bits; loading more words than there
        // are latches overwrites earlier ones.
        latches_[static_cast<std::size_t>(pc_ & (part_.latches - 1))] = word & kErasedWord;
      } else {
        configLatch_ = word & kErasedWord;
      }
      loaded_ = LoadKind::Program;
      break;
    case Waiting::LoadData:
      dataLatch_ = static_cast<std::uint8_t>(word & 0xFF);
      loaded_ = LoadKind::Data;
      break;
    default: note("data word " + Hex4(word) + " with no load command before it; ignored"); return;
  }
  waiting_ = Waiting::None;
}

std::uint16_t Chip::readWord(double) {
  if (!powered_ || !entered_) return 0;
  if (IsClassic(part_)) return classicReadWord();
  const Waiting was = waiting_;
  waiting_ = Waiting::None;
  if (was == Waiting::ReadProgram) {
    if (pc_ >= 0x8000) return config_[static_cast<std::size_t>((pc_ - 0x8000) & 0x1FF)];
    // Addresses above the implemented memory alias into it.
    if (codeProtected()) return 0;
    return flash_[static_cast<std::size_t>(pc_ & (part_.flashWords - 1))];
  }
  if (was == Waiting::ReadData) {
    const int index = eepromIndex();
    if (index < 0 || dataProtected()) return 0;
    return eeprom_[static_cast<std::size_t>(index)];
  }
  note("word read with no read command before it: the chip drives nothing, reads 0");
  return 0;
}

void Chip::beginInternallyTimed(double now) {
  const LoadKind kind = loaded_;
  loaded_ = LoadKind::None;
  if (kind == LoadKind::None) {
    note("Begin Programming without a load since the last one; ignored");
    return;
  }
  if (kind == LoadKind::Data) {
    const int index = eepromIndex();
    const std::uint8_t value = dataLatch_;
    resetLatches();
    if (index < 0) { note("EEPROM write at " + Hex4(pc_) + ": no EEPROM byte there; ignored"); return; }
    if (dataProtected()) { note("EEPROM write refused: data protection on"); return; }
    // Internally timed EEPROM writes erase the byte first.
    startTimed(now, timings_.programEeprom, "EEPROM write at " + Hex4(static_cast<unsigned>(index)),
               [this, index, value] { eeprom_[static_cast<std::size_t>(index)] = value; });
    return;
  }
  if (pc_ < 0x8000) {
    const std::vector<std::uint16_t> row = latches_;
    resetLatches();
    if (codeProtected()) { note("row write refused: code protection on"); return; }
    // The address when Begin Programming arrives selects the row; the whole latch set
    // is written, and flash can only clear bits.
    const int base = (pc_ & (part_.flashWords - 1)) & ~(part_.latches - 1);
    startTimed(now, timings_.programRow, "row write at " + Hex4(static_cast<unsigned>(base)), [this, base, row] {
      for (std::size_t i = 0; i < row.size(); ++i) flash_[static_cast<std::size_t>(base) + i] &= row[i];
    });
    return;
  }
  // Configuration space: one word, the one the address points at. How many latches
  // take part there is not known; writing only the addressed word with the last word
  // loaded is what the published one-word-per-cycle flows need, and nothing more.
  const int offset = (pc_ - 0x8000) & 0x1FF;
  const std::uint16_t value = configLatch_;
  resetLatches();
  if (!writableConfigOffset(offset)) {
    note("write at " + Hex4(pc_) + " ignored: not a user ID or configuration word");
    return;
  }
  startTimed(now, timings_.programConfig, "configuration write at " + Hex4(pc_), [this, offset, value] {
    std::uint16_t& cell = config_[static_cast<std::size_t>(offset)];
    cell &= value;
    if (offset == kConfig2Offset) cell |= part_.config2Ones;
  });
}

void Chip::beginExternallyTimed(double now) {
  const LoadKind kind = loaded_;
  loaded_ = LoadKind::None;
  if (kind == LoadKind::Data) {
    const int index = eepromIndex();
    const std::uint8_t value = dataLatch_;
    resetLatches();
    if (index < 0 || dataProtected()) { note("externally timed EEPROM write ignored"); return; }
    // Externally timed EEPROM writes do not erase the byte first.
    external_ = {true, now, "externally timed EEPROM write at " + Hex4(static_cast<unsigned>(index)),
                 [this, index, value] { eeprom_[static_cast<std::size_t>(index)] &= value; }};
    return;
  }
  if (kind == LoadKind::Program && pc_ < 0x8000 && !codeProtected()) {
    const std::vector<std::uint16_t> row = latches_;
    resetLatches();
    const int base = (pc_ & (part_.flashWords - 1)) & ~(part_.latches - 1);
    external_ = {true, now, "externally timed row write at " + Hex4(static_cast<unsigned>(base)), [this, base, row] {
                   for (std::size_t i = 0; i < row.size(); ++i) flash_[static_cast<std::size_t>(base) + i] &= row[i];
                 }};
    return;
  }
  // Externally timed programming cannot write configuration words.
  resetLatches();
  note("Begin Externally Timed at " + Hex4(pc_) + " ignored");
}

void Chip::endExternallyTimed(double now) {
  if (!external_.active) return;
  External write = std::move(external_);
  external_ = External{};
  if (now - write.started < timings_.externalMin) {
    ++spoiled_;
    note("spoiled: " + write.what + " ended after " + Ms(now - write.started) + ", under TPEXT");
    return;
  }
  // The write is done, but the next command must wait TDIS.
  startTimed(now, timings_.dischargeAfterExternal, write.what, std::move(write.effect));
}

// The erase tables are those Microchip documents for the 182x/1840/1847; for the other
// families they are not confirmed and the same table is applied.
void Chip::bulkEraseProgram(double now) {
  if (pc_ > kLastBulkEraseAddress) {
    // Must not be issued there; it is taken to do nothing, so a script that does so
    // leaves the chip unerased.
    note("Bulk Erase Program Memory at " + Hex4(pc_) + " ignored: address above 8008h");
    return;
  }
  const bool userIds = pc_ >= 0x8000;
  const bool eepromToo = dataProtected();
  startTimed(now, timings_.bulkErase, userIds ? "bulk erase (with user IDs)" : "bulk erase", [this, userIds, eepromToo] {
    std::fill(flash_.begin(), flash_.end(), kErasedWord);
    config_[kConfig1Offset] = kErasedWord;
    config_[kConfig2Offset] = kErasedWord;
    if (part_.configWords == 3) config_[kConfig3Offset] = kErasedWord;
    if (userIds) {
      for (int i = 0; i <= kUserIdLast; ++i) config_[static_cast<std::size_t>(i)] = kErasedWord;
    }
    if (eepromToo) std::fill(eeprom_.begin(), eeprom_.end(), kErasedByte);
  });
}

void Chip::bulkEraseData(double now) {
  if (dataProtected()) {
    note("Bulk Erase Data Memory ignored: data protection on");
    return;
  }
  startTimed(now, timings_.bulkErase, "bulk erase of data memory",
             [this] { std::fill(eeprom_.begin(), eeprom_.end(), kErasedByte); });
}

void Chip::rowErase(double now) {
  if (pc_ >= 0x8000) {
    if (pc_ > kLastBulkEraseAddress) { note("Row Erase above 8008h ignored"); return; }
    startTimed(now, timings_.rowErase, "row erase of the user IDs", [this] {
      for (int i = 0; i <= kUserIdLast; ++i) config_[static_cast<std::size_t>(i)] = kErasedWord;
    });
    return;
  }
  if (codeProtected()) { note("Row Erase ignored: code protection on"); return; }
  const int base = (pc_ & (part_.flashWords - 1)) & ~(part_.eraseRowWords - 1);
  startTimed(now, timings_.rowErase, "row erase at " + Hex4(static_cast<unsigned>(base)), [this, base] {
    std::fill_n(flash_.begin() + base, part_.eraseRowWords, kErasedWord);
  });
}

int Chip::setCalibration(const std::vector<std::uint16_t>& values) {
  int taken = 0;
  if (part_.osccal) {
    if (values.size() > 0) flash_.back() = values[0] & kErasedWord, ++taken;
    if (values.size() > 1) {
      config_[kConfig1Offset] = static_cast<std::uint16_t>((config_[kConfig1Offset] & ~0x3000) | (values[1] & 0x3000));
      ++taken;
    }
    return taken;
  }
  // The PIC1xF1 parts' two words from 8009h (800Ah on three-word parts).
  const int first = IsClassic(part_) ? part_.calibrationOffset : part_.configWords == 3 ? 10 : 9;
  const int count = IsClassic(part_) ? part_.calibrationWords : 2;
  for (; taken < count && taken < static_cast<int>(values.size()); ++taken)
    config_[static_cast<std::size_t>(first + taken)] = values[static_cast<std::size_t>(taken)] & kErasedWord;
  return taken;
}

bool Chip::setConfigWord(int offset, std::uint16_t value) {
  if (!writableConfigOffset(offset)) return false;
  std::uint16_t stored = value & kErasedWord;
  if (IsClassic(part_) && offset == kConfig1Offset) stored = classicConfig1(stored);
  if (offset == kConfig2Offset) stored |= part_.config2Ones;
  config_[static_cast<std::size_t>(offset)] = stored;
  return true;
}

}  // namespace halvren::sim
