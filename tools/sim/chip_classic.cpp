// SPDX-License-Identifier: GPL-3.0-or-later
// The classic 14-bit parts: configuration space at 2000h, no Reset Address (except the
// families that have it), and each family's own Begin, End and erase commands as its
// ClassicFamily row describes them.
#include <algorithm>
#include <cstdio>

#include "chip.h"
#include "trace_text.h"

namespace halvren::sim {
namespace {

// Every write that is not preceded by an erase ANDs the new word into this value, so programming
// can only clear bits. 3FFFh is also the value for a word that reads as blank.
constexpr std::uint16_t kErased = 0x3FFF;
constexpr std::uint8_t kErasedByte = 0xFF;
// Any address counter value of 2000h or more counts as configuration space. Offsets into config_
// are pc_ - kBase masked with 1FFh.
constexpr std::uint16_t kBase = 0x2000;
constexpr int kUserIds = 4;
// These offsets index config_ directly, so config_[kConfig1] is the word at 2007h.
constexpr int kRevision = 5;
constexpr int kDeviceId = 6;
constexpr int kConfig1 = 7;
constexpr int kConfig2 = 8;
// These are bits 13:12 of CONFIG1, where PIC12F629/675 and PIC16F630/676 keep their bandgap
// calibration.
constexpr std::uint16_t kBandgapBits = 0x3000;
// Factory calibration until --calibration says otherwise: an OSCCAL RETLW 54h, bandgap
// bits 10, and calibration words that are neither erased nor blank.
constexpr std::uint16_t kFactoryOsccal = 0x3454;
constexpr std::uint16_t kFactoryBandgap = 0x2000;
constexpr std::uint16_t kFactoryCalibration[] = {0x2A5A, 0x15A5};

}  // namespace

// Builds the factory contents of configuration space. CONFIG1 is set first with the family's fixed
// bits. The bandgap bits are then put in over it, so the factory bandgap value replaces whatever
// classicConfig1 forced there.
void Chip::initClassic() {
  for (int i = 0; i < kUserIds; ++i) config_[static_cast<std::size_t>(i)] = kErased;
  config_[kRevision] = part_.revisionWord;
  // A part without a device ID: what 2006h reads is not documented; the erased value is
  // taken, which a programmer can tell from an empty socket (0000h) but not from a
  // blank location.
  config_[kDeviceId] = part_.noDeviceId ? kErased : part_.deviceId;
  config_[kConfig1] = classicConfig1(kErased);
  if (part_.configWords == 2) config_[kConfig2] = kErased;
  if (part_.osccal) {
    // The OSCCAL word is the last program memory word, so flash_ must not be empty on an osccal
    // part.
    flash_.back() = kFactoryOsccal;
    config_[kConfig1] = static_cast<std::uint16_t>((config_[kConfig1] & ~kBandgapBits) | kFactoryBandgap);
  }
  // Calibration words take the two factory values in turn. Three words at offsets 8 to 10 would
  // get 2A5Ah, 15A5h, 2A5Ah.
  for (int i = 0; i < part_.calibrationWords; ++i)
    config_[static_cast<std::size_t>(part_.calibrationOffset + i)] = kFactoryCalibration[i % 2];
}

// Applies the family's fixed CONFIG1 bits to a stored value, then keeps 14 bits. With config1Ones
// 0400h and config1Zeros 0080h, a stored 3FFFh gives 3F7Fh and a stored 0000h gives 0400h.
std::uint16_t Chip::classicConfig1(std::uint16_t stored) const {
  return static_cast<std::uint16_t>((stored | part_.config1Ones) & ~part_.config1Zeros & kErased);
}

// Partial protection (CP1:CP0 of the 16F627/628 and 16F87x, WRT) is not told apart:
// any protection bit at 0 protects the whole program memory here, which is what a
// programmer sees of the part it protects.
bool Chip::classicCodeProtected() const {
  // Protection is on when any bit under the mask is 0. With mask 3030h and CONFIG1 3FCFh, the
  // masked value is 3000h, which is not 3030h, so the part is protected. A mask of 0 means the
  // family has no such protection.
  const std::uint16_t mask = part_.classic->codeProtectMask;
  return mask != 0 && (config_[kConfig1] & mask) != mask;
}

bool Chip::classicDataProtected() const {
  const std::uint16_t mask = part_.classic->dataProtectMask;
  return mask != 0 && (config_[kConfig1] & mask) != mask;
}

int Chip::classicEepromIndex() const {
  // The EEPROM byte is the address counter's low bits (PC<7:0> on the 256-byte parts,
  // DS39607B, DS39603C; taken for every family, the others' documents say nothing).
  if (!hasEeprom()) return -1;
  // The mask assumes eepromBytes is a power of two. With 128 bytes, pc_ 0185h selects byte 05h.
  return pc_ & (part_.eepromBytes - 1);
}

// Order matters here. First a pending externally timed write is spoiled, then a pending internally
// timed one is resolved, then an unanswered load or read is dropped, and only then does the new
// command act.
void Chip::classicCommand(int code, double now) {
  const ClassicFamily& family = *part_.classic;
  // An endCode of 0 means the family has no End Programming command, so no code can end an
  // external write.
  const bool ends = family.endCode != 0 && code == family.endCode;
  // Only the family's End command may follow a Begin that started an externally timed write. Any
  // other command discards that write's effect.
  if (external_.active && !ends) {
    ++spoiled_;
    note("spoiled: " + external_.what + " (a command came before End Programming)");
    external_ = External{};
  }
  // This must run before the switch. Otherwise the new command could change the address or latches
  // underneath an internally timed write that has not yet landed.
  interrupt(now, ("command " + Hex4(static_cast<unsigned>(code))).c_str());
  if (waiting_ != Waiting::None) {
    note("the previous command's data word never came; it had no effect");
    waiting_ = Waiting::None;
  }
  // 01h then 07h turns the 01h/07h erase mode on, the next pair turns it off (pickle
  // calls them toggles). What a sequence without its closing pair does is not documented;
  // here the mode stays on, so the next Begin erases again instead of writing.
  const bool secondHalf = setupHalf_ && code == kBulkEraseSetup2;
  setupHalf_ = false;
  // These commands are refused here, before the switch, so a part without EEPROM never waits for a
  // data word it has no use for.
  const bool dataCommand = code == kLoadDataData || code == kReadDataData || code == kBulkEraseData;
  if (dataCommand && !hasEeprom()) {
    note("command " + Hex4(static_cast<unsigned>(code)) + " ignored: this part has no data memory");
    return;
  }
  const auto unknown = [&] {
    note("command " + Hex4(static_cast<unsigned>(code)) + " is not a command of " + family.document + "; ignored");
  };
  switch (code) {
    case kLoadConfiguration: waiting_ = Waiting::LoadConfiguration; break;
    case kLoadDataProgram: waiting_ = Waiting::LoadProgram; break;
    case kLoadDataData: waiting_ = Waiting::LoadData; break;
    case kReadDataProgram: waiting_ = Waiting::ReadProgram; break;
    case kReadDataData: waiting_ = Waiting::ReadData; break;
    case kIncrementAddress:
      // Program memory wraps within 0000h-1FFFh, configuration space within 2000h-3FFFh.
      pc_ = static_cast<std::uint16_t>((pc_ & kBase) | ((pc_ + 1) & 0x1FFF));
      break;
    case kResetAddress:
      // The lambda returns void, so return unknown() logs the command and leaves the function
      // without touching pc_.
      if (!family.resetAddress) return unknown();
      pc_ = 0;
      break;
    case kBeginInternallyTimed:
      if (family.begin08 == Begin08::None) return unknown();
      classicBegin(code, now);
      break;
    case kBeginExternallyTimed:
      if (family.begin18 == Begin18::None) return unknown();
      classicBegin(code, now);
      break;
    case kBulkEraseProgram:
    case kBulkEraseData:
      if (family.bulkErase == BulkErase::None) return unknown();
      classicBulkErase(code == kBulkEraseData, now);
      break;
    case kChipErase:
      if (!family.chipErase) return unknown();
      classicChipErase(now);
      break;
    case kRowEraseProgram:
      if (!family.rowErase) return unknown();
      classicRowErase(now);
      break;
    case kBulkEraseSetup1:
      if (!family.setupErase) return unknown();
      setupHalf_ = true;
      break;
    case kBulkEraseSetup2:
      if (!family.setupErase) return unknown();
      // A lone 07h, or an 01h followed by some other command, leaves the mode as it was.
      if (secondHalf) setupMode_ = !setupMode_;
      break;
    default:
      // The End codes 0Eh and 17h have no case of their own. They reach default and act only when
      // they match this family's endCode.
      if (ends) {
        classicEnd(now);
        break;
      }
      unknown();
      break;
  }
}

// The word is masked to 14 bits before any latch sees it, so the upper two bits of a clocked word
// are dropped.
void Chip::classicDataWord(std::uint16_t word) {
  const ClassicFamily& family = *part_.classic;
  word &= kErased;
  switch (waiting_) {
    case Waiting::LoadConfiguration:
      // Load Configuration always moves the counter to 2000h. It does so even on families where
      // the data word itself goes nowhere.
      pc_ = kBase;
      // On these families the loaded word also fills user ID 0 and program latch 0, and counts as
      // a load. A Begin straight after it therefore writes 2000h.
      if (family.loadConfigurationLatches) {
        configLatch_ = word;
        idLatches_[0] = word;
        idLoaded_ |= 1u;
        latches_[0] = word;
        loaded_ = LoadKind::Program;
      }
      break;
    case Waiting::LoadProgram:
      // The latch is chosen by the low address bits, in configuration space too.
      latches_[static_cast<std::size_t>(pc_ & (part_.latches - 1))] = word;
      if (pc_ >= kBase) {
        configLatch_ = word;
        const int offset = (pc_ - kBase) & 0x1FF;
        if (offset < kUserIds) {
          idLatches_[offset] = word;
          // idLoaded_ records which of the four user IDs were loaded. Bit n is set for ID n, so a
          // row write stores only those.
          idLoaded_ |= 1u << offset;
        }
      }
      loaded_ = LoadKind::Program;
      break;
    case Waiting::LoadData:
      // Only the low 8 bits reach the EEPROM latch.
      dataLatch_ = static_cast<std::uint8_t>(word & 0xFF);
      loaded_ = LoadKind::Data;
      break;
    default: note("data word " + Hex4(word) + " with no load command before it; ignored"); return;
  }
  // Reached only after a load was consumed, so a second data word without a new command is
  // ignored.
  waiting_ = Waiting::None;
}

std::uint16_t Chip::classicReadWord() {
  // waiting_ is cleared before the read is served. A second readWord without a new command
  // therefore takes the no-command path and gives 0.
  const Waiting was = waiting_;
  waiting_ = Waiting::None;
  if (was == Waiting::ReadProgram) {
    // Configuration space reads ignore code protection. The offset wraps within 0 to 1FFh.
    if (pc_ >= kBase) return config_[static_cast<std::size_t>((pc_ - kBase) & 0x1FF)];
    if (classicCodeProtected()) return 0;
    // The mask wraps the address to the part's size, assuming flashWords is a power of two.
    return flash_[static_cast<std::size_t>(pc_ & (part_.flashWords - 1))];
  }
  if (was == Waiting::ReadData) {
    const int index = classicEepromIndex();
    // Reads 0 both on a part without EEPROM and under data protection.
    if (index < 0 || classicDataProtected()) return 0;
    return eeprom_[static_cast<std::size_t>(index)];
  }
  note("word read with no read command before it: the chip drives nothing, reads 0");
  return 0;
}

void Chip::runExternal(double now, std::string what, std::function<void()> effect) {
  // The start time is kept so classicEnd can measure the pulse. The effect does nothing until
  // then.
  external_ = {true, now, std::move(what), std::move(effect)};
}

void Chip::classicBegin(int code, double now) {
  const ClassicFamily& family = *part_.classic;
  const ClassicTimes& times = family.times;
  const bool is08 = code == kBeginInternallyTimed;
  // Whether this Begin is externally timed depends only on which Begin code it is and on the
  // family's entry for that code.
  const bool external = is08 ? (family.begin08 == Begin08::EraseExternal || family.begin08 == Begin08::ProgramExternal)
                             : family.begin18 == Begin18::ProgramExternal;
  // Priority is an armed bulk erase first, then the 01h/07h erase mode, then Begin Erase, and only
  // then a write.
  if (armed_ != Armed::None) {
    // 09h/0Bh chose the erase; this Begin carries it out.
    classicArmedErase(now, external);
    return;
  }
  if (setupMode_) {
    classicSetupErase(now);
    return;
  }
  if (is08 && family.begin08 == Begin08::EraseExternal) {
    // Begin Erase: the 32-word row the address points at, or the EEPROM byte after a
    // Load Data For Data Memory.
    const LoadKind kind = loaded_;
    loaded_ = LoadKind::None;
    // Set before the checks, so classicEnd measures an erase pulse against the row erase time
    // rather than TPROG.
    externalNeeds_ = times.rowErase;
    if (kind == LoadKind::Data) {
      const int index = classicEepromIndex();
      // The latches are reset after the byte index is taken. A refused erase still uses up the
      // load.
      resetLatches();
      if (index < 0 || classicDataProtected()) { note("EEPROM byte erase ignored"); return; }
      runExternal(now, "EEPROM byte erase at " + Hex4(static_cast<unsigned>(index)),
                  [this, index] { eeprom_[static_cast<std::size_t>(index)] = kErasedByte; });
      return;
    }
    if (pc_ >= kBase || classicCodeProtected()) {
      note("Begin Erase at " + Hex4(pc_) + " ignored");
      return;
    }
    const int rowWords = family.eraseRowWords;
    // The base is rounded down to the row. With 32-word rows, pc_ 0123h on a part of at least
    // 0124h words erases 0120h to 013Fh.
    const int base = (pc_ & (part_.flashWords - 1)) & ~(rowWords - 1);
    runExternal(now, "row erase at " + Hex4(static_cast<unsigned>(base)), [this, base, rowWords] {
      std::fill_n(flash_.begin() + base, rowWords, kErased);
    });
    return;
  }
  // Only an 08h on an EraseProgram family erases before it writes. Its duration is then the
  // combined erase and program time.
  const bool eraseFirst = is08 && family.begin08 == Begin08::EraseProgram;
  double duration = times.program;
  if (eraseFirst) {
    duration = times.eraseProgram;
  } else if (loaded_ == LoadKind::Data) {
    duration = times.programData;
  } else if (pc_ >= kBase) {
    duration = times.programConfig;
  }
  classicWrite(now, external, eraseFirst, duration);
}

void Chip::classicWrite(double now, bool external, bool eraseFirst, double duration) {
  const ClassicFamily& family = *part_.classic;
  // loaded_ is cleared whether or not the write goes ahead, so a second Begin needs a new load.
  const LoadKind kind = loaded_;
  loaded_ = LoadKind::None;
  // classicEnd compares externalNeeds_ with externalMin to tell a programming pulse from an erase
  // pulse. That is why this assignment uses exactly that value.
  externalNeeds_ = family.times.externalMin;
  if (kind == LoadKind::None) {
    note("Begin Programming without a load since the last one; ignored");
    return;
  }
  std::string what;
  std::function<void()> effect;
  if (kind == LoadKind::Data) {
    const int index = classicEepromIndex();
    const std::uint8_t value = dataLatch_;
    resetLatches();
    if (index < 0 || classicDataProtected()) { note("EEPROM write ignored"); return; }
    // An internally timed EEPROM write erases the byte first; an externally timed one
    // only clears bits.
    const bool replace = !external;
    what = "EEPROM write at " + Hex4(static_cast<unsigned>(index));
    effect = [this, index, value, replace] {
      std::uint8_t& cell = eeprom_[static_cast<std::size_t>(index)];
      cell = replace ? value : static_cast<std::uint8_t>(cell & value);
    };
  } else if (pc_ < kBase) {
    // The row is copied before resetLatches. The effect runs later and must see the loaded words,
    // not 3FFFh.
    const std::vector<std::uint16_t> row = latches_;
    resetLatches();
    if (classicCodeProtected()) { note("program memory write refused: code protection on"); return; }
    // The address when Begin Programming arrives selects the row of latches.
    const int base = (pc_ & (part_.flashWords - 1)) & ~(part_.latches - 1);
    what = "write at " + Hex4(static_cast<unsigned>(base));
    effect = [this, base, row, eraseFirst] {
      for (std::size_t i = 0; i < row.size(); ++i) {
        std::uint16_t& cell = flash_[static_cast<std::size_t>(base) + i];
        // Without an erase, cell 3FF0h written with 00FFh becomes 00F0h.
        cell = eraseFirst ? row[i] : static_cast<std::uint16_t>(cell & row[i]);
      }
    };
  } else {
    const int offset = (pc_ - kBase) & 0x1FF;
    std::vector<std::pair<int, std::uint16_t>> words;
    // On userIdRow families, a Begin anywhere among the user IDs writes every ID loaded since the
    // last write, each at its own offset.
    if (family.userIdRow && offset < kUserIds) {
      for (int i = 0; i < kUserIds; ++i) {
        if (idLoaded_ & (1u << i)) words.emplace_back(i, idLatches_[i]);
      }
    } else if (writableConfigOffset(offset)) {
      words.emplace_back(offset, configLatch_);
    }
    // These families keep the latch contents after a configuration write and forget only which IDs
    // were loaded. Every other family sets all latches back to 3FFFh.
    if (family.latchesKeptAfterConfigWrite) {
      idLoaded_ = 0;
    } else {
      resetLatches();
    }
    if (words.empty()) {
      note("write at " + Hex4(pc_) + " ignored: not a user ID or configuration word");
      return;
    }
    // The test covers CONFIG1 and any writable offset above it. Only the user IDs may take an
    // externally timed write on these families.
    if (external && offset >= kConfig1 && !family.externalConfigWrite) {
      note("externally timed write at " + Hex4(pc_) + " ignored: configuration words need Begin Programming 08h");
      return;
    }
    what = "configuration write at " + Hex4(pc_);
    effect = [this, words, eraseFirst] {
      for (const auto& [at, value] : words) {
        std::uint16_t& cell = config_[static_cast<std::size_t>(at)];
        cell = eraseFirst ? value : static_cast<std::uint16_t>(cell & value);
        // The fixed CONFIG1 bits are applied again after the write, so an AND cannot clear a bit
        // the family holds at 1.
        if (at == kConfig1) cell = classicConfig1(cell);
      }
    };
  }
  if (external) {
    runExternal(now, "externally timed " + what, std::move(effect));
  } else {
    startTimed(now, duration, what, std::move(effect));
  }
}

// The latches are reset even when no externally timed write is running.
void Chip::classicEnd(double now) {
  const ClassicFamily& family = *part_.classic;
  // End Programming also sets every write latch to 3FFFh.
  resetLatches();
  if (!external_.active) return;
  // external_ is cleared before the effect runs or is scheduled, so later commands cannot spoil
  // this write a second time.
  External write = std::move(external_);
  external_ = External{};
  const double pulse = now - write.started;
  // A pulse shorter than the operation's least time spoils it. With externalNeeds_ at 1 ms, a
  // pulse of 0.8 ms leaves memory unchanged.
  if (pulse < externalNeeds_) {
    ++spoiled_;
    note("spoiled: " + write.what + " ended after " + Ms(pulse) + ", under its " + Ms(externalNeeds_));
    return;
  }
  // The documented maximum is that of a programming pulse, not of an erase.
  const bool programming = externalNeeds_ == family.times.externalMin;
  if (programming && family.times.externalMax > 0 && pulse > family.times.externalMax) {
    ++overlong_;
    note(write.what + ": pulse of " + Ms(pulse) + ", over the documented " + Ms(family.times.externalMax));
  }
  // With a discharge time, the effect lands through startTimed. A command that comes before the
  // discharge ends spoils it like any internally timed write.
  if (family.times.discharge > 0) {
    startTimed(now, family.times.discharge, write.what, std::move(write.effect));
  } else {
    write.effect();
  }
}

void Chip::classicEraseConfigWords() {
  // The fixed CONFIG1 bits go back in, so an erased CONFIG1 reads 3FFFh only where the family
  // allows it.
  config_[kConfig1] = classicConfig1(kErased);
  if (part_.configWords == 2) config_[kConfig2] = kErased;
}

void Chip::classicBulkErase(bool data, double now) {
  const ClassicFamily& family = *part_.classic;
  // On these families 09h/0Bh erases nothing at once. The erase waits for the next Begin, in
  // classicArmedErase.
  if (family.bulkErase == BulkErase::ArmsBegin) {
    armed_ = data ? Armed::Data : Armed::Program;
    return;
  }
  if (data) {
    if (classicDataProtected()) { note("Bulk Erase Data Memory ignored: data protection on"); return; }
    startTimed(now, family.times.bulkErase, "bulk erase of data memory",
               [this] { std::fill(eeprom_.begin(), eeprom_.end(), kErasedByte); });
    return;
  }
  const bool inConfig = pc_ >= kBase;
  // offset is meaningful only when inConfig. Every later use is guarded by inConfig.
  const int offset = (pc_ - kBase) & 0x1FF;
  // A negative bulkEraseLastOffset means the command may be issued anywhere. Otherwise it is
  // ignored above that configuration offset.
  if (inConfig && family.bulkEraseLastOffset >= 0 && offset > family.bulkEraseLastOffset) {
    note("Bulk Erase Program Memory at " + Hex4(pc_) + " ignored: not to be issued there");
    return;
  }
  if (family.bulkEraseRefusedWhenProtected && classicCodeProtected()) {
    note("Bulk Erase Program Memory ignored: code protection on");
    return;
  }
  // The user IDs are erased when the family always erases them, or when the counter is in
  // configuration space at or below idEraseLastOffset.
  const bool ids = family.idEraseLastOffset >= kIdsAlwaysErased || (inConfig && offset <= family.idEraseLastOffset);
  // With the address counter on a calibration word, that word and the ones before it go.
  const int calibrationLast =
      inConfig && family.bulkEraseReachesCalibration && part_.calibrationWords > 0 ? offset : -1;
  // On these families a bulk erase under data protection takes the EEPROM with it. Without
  // protection the EEPROM is kept.
  const bool dataToo = family.bulkEraseClearsDataWhenProtected && classicDataProtected();
  startTimed(now, family.times.bulkErase, ids ? "bulk erase (with user IDs)" : "bulk erase",
             [this, ids, calibrationLast, dataToo] {
               // The effect runs later, when the pending operation lands, so it reads the family
               // through this instead of the local reference.
               const ClassicFamily& f = *part_.classic;
               std::fill(flash_.begin(), flash_.end(), kErased);
               if (f.bulkEraseClearsConfig) classicEraseConfigWords();
               if (ids) std::fill_n(config_.begin(), kUserIds, kErased);
               for (int i = 0; i < part_.calibrationWords; ++i) {
                 const int at = part_.calibrationOffset + i;
                 if (at <= calibrationLast) config_[static_cast<std::size_t>(at)] = kErased;
               }
               if (dataToo) std::fill(eeprom_.begin(), eeprom_.end(), kErasedByte);
             });
}

void Chip::classicArmedErase(double now, bool external) {
  const ClassicFamily& family = *part_.classic;
  const Armed armed = armed_;
  // The arming, the load and the latches are all used up before the protection checks, so a
  // refused erase still needs a new 09h/0Bh.
  armed_ = Armed::None;
  loaded_ = LoadKind::None;
  resetLatches();
  std::string what;
  std::function<void()> effect;
  if (armed == Armed::Data) {
    if (classicDataProtected()) { note("data memory erase ignored: data protection on"); return; }
    what = "bulk erase of data memory";
    effect = [this] { std::fill(eeprom_.begin(), eeprom_.end(), kErasedByte); };
  } else {
    if (classicCodeProtected()) { note("program memory erase ignored: code protection on"); return; }
    // The counter's place at Begin, not at 09h/0Bh, decides whether the user IDs go.
    const bool ids = pc_ >= kBase && ((pc_ - kBase) & 0x1FF) <= family.idEraseLastOffset;
    what = ids ? "bulk erase (with user IDs)" : "bulk erase";
    // These families never erase the configuration word this way.
    effect = [this, ids] {
      std::fill(flash_.begin(), flash_.end(), kErased);
      if (ids) std::fill_n(config_.begin(), kUserIds, kErased);
    };
  }
  if (external) {
    // Setting externalNeeds_ to the erase time both sets the least pulse and makes classicEnd skip
    // the programming pulse maximum.
    externalNeeds_ = family.times.bulkErase;
    runExternal(now, what, std::move(effect));
  } else {
    startTimed(now, family.times.bulkErase, what, std::move(effect));
  }
}

void Chip::classicSetupErase(double now) {
  const ClassicFamily& family = *part_.classic;
  const LoadKind kind = loaded_;
  loaded_ = LoadKind::None;
  resetLatches();
  std::string what;
  std::function<void()> effect;
  // The counter's place decides first. In configuration space the erase clears everything
  // regardless of any load or protection.
  if (pc_ >= kBase) {
    // From the configuration word: everything, code protection included.
    what = "erase of the whole chip (01h/07h at " + Hex4(pc_) + ")";
    effect = [this] {
      std::fill(flash_.begin(), flash_.end(), kErased);
      std::fill(eeprom_.begin(), eeprom_.end(), kErasedByte);
      std::fill_n(config_.begin(), kUserIds, kErased);
      classicEraseConfigWords();
    };
  } else if (kind == LoadKind::Data) {
    if (classicDataProtected()) { note("01h/07h data memory erase ignored: data protection on"); return; }
    what = "erase of data memory (01h/07h)";
    effect = [this] { std::fill(eeprom_.begin(), eeprom_.end(), kErasedByte); };
  } else {
    if (classicCodeProtected()) { note("01h/07h program memory erase ignored: code protection on"); return; }
    what = "erase of program memory (01h/07h)";
    effect = [this] { std::fill(flash_.begin(), flash_.end(), kErased); };
  }
  // The setup mode stays on after this erase, so every later Begin erases until another 01h/07h
  // pair turns it off.
  startTimed(now, family.times.setupErase, what, std::move(effect));
}

void Chip::classicChipErase(double now) {
  const ClassicFamily& family = *part_.classic;
  // Chip erase ignores both protections. Only the user IDs depend on where the counter stands.
  const bool ids = pc_ >= kBase && ((pc_ - kBase) & 0x1FF) <= family.idEraseLastOffset;
  startTimed(now, family.times.chipErase, ids ? "chip erase (with user IDs)" : "chip erase", [this, ids] {
    std::fill(flash_.begin(), flash_.end(), kErased);
    std::fill(eeprom_.begin(), eeprom_.end(), kErasedByte);
    classicEraseConfigWords();
    if (ids) std::fill_n(config_.begin(), kUserIds, kErased);
  });
}

void Chip::classicRowErase(double now) {
  const ClassicFamily& family = *part_.classic;
  if (pc_ >= kBase) {
    const int offset = (pc_ - kBase) & 0x1FF;
    // In configuration space a Row Erase acts only on families with a bulkEraseLastOffset, and
    // only at or below it. It then clears the four user IDs.
    if (family.bulkEraseLastOffset >= 0 && offset <= family.bulkEraseLastOffset) {
      // The PIC1xF1-like families clear the user IDs this way.
      startTimed(now, family.times.rowErase, "row erase of the user IDs",
                 [this] { std::fill_n(config_.begin(), kUserIds, kErased); });
      return;
    }
    note("Row Erase at " + Hex4(pc_) + " ignored: configuration space");
    return;
  }
  if (classicCodeProtected()) { note("Row Erase ignored: code protection on"); return; }
  const int rowWords = family.eraseRowWords;
  // The base is rounded down to the erase row as in Begin Erase. With 32-word rows, 0045h erases
  // 0040h to 005Fh.
  const int base = (pc_ & (part_.flashWords - 1)) & ~(rowWords - 1);
  startTimed(now, family.times.rowErase, "row erase at " + Hex4(static_cast<unsigned>(base)),
             [this, base, rowWords] { std::fill_n(flash_.begin() + base, rowWords, kErased); });
}

}  // namespace halvren::sim
