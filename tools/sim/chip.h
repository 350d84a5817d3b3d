// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One PIC chip in Program/Verify mode as the programmer's ICSP lines see it: the address
// counter, the write latches, program memory, configuration space and data EEPROM, with
// the internally timed writes and erases taking their time. A PIC12F1xxx/PIC16F1xxx part
// has its configuration space at 8000h; a classic 14-bit part (PIC16F628A, PIC16F877A,
// PIC12F675, ...) at 2000h, with its family's own erase and write cycles
// (chip_classic.cpp, classic_family.h).
//
// Time is passed in by the caller (seconds on a monotonic clock), so tests can drive
// the chip with exact times and the simulator with the real clock.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "classic_family.h"
#include "part_table.h"

namespace halvren::sim {

// ICSP command codes (6-bit; the top bit of the six is not decoded).
enum Command : int {
  kLoadConfiguration = 0x00,
  kBulkEraseSetup1 = 0x01,  // classic DS30262, DS30034, DS39025
  kBulkEraseSetup2 = 0x07,
  kLoadDataProgram = 0x02,
  kLoadDataData = 0x03,
  kReadDataProgram = 0x04,
  kReadDataData = 0x05,
  kIncrementAddress = 0x06,
  kBeginInternallyTimed = 0x08,
  kBulkEraseProgram = 0x09,
  kEndExternallyTimed = 0x0A,
  kBulkEraseData = 0x0B,
  kRowEraseProgram = 0x11,
  kResetAddress = 0x16,
  kBeginExternallyTimed = 0x18,
  kEndProgramming0E = 0x0E,  // classic DS40245, DS39588, DS30324, DS30492
  kEndProgramming17 = 0x17,  // classic DS39589, DS39607, DS39603
  kChipErase = 0x1F,         // classic DS39589, DS39607, DS39603
};

// Timings in seconds: the maxima of Table 8-1 of DS41390C and DS41439A, since a chip may
// take that long; a command that comes earlier finds the write unfinished.
struct ChipTimings {
  double programRow = 0.0025;   // TPINT, program memory
  double programConfig = 0.005; // TPINT, configuration words and user IDs
  double programEeprom = 0.005; // TPINT, data EEPROM
  double bulkErase = 0.005;     // TERAB
  double rowErase = 0.0025;     // TERAR
  double externalMin = 0.001;   // TPEXT minimum
  // TDIS after End Externally Timed: 100 us in DS41439A, 300 us in the later revisions
  // cited for the other families; the longer one is used for all.
  double dischargeAfterExternal = 0.0003;
};

// The times a part's chip takes: Table 8-1's maxima where its family's times are stated;
// where they are not, the longest waits of the PICkit 2 scripts for these parts (two
// 5.46 ms delays after a row write or a bulk erase, 5.3 ms after a configuration word,
// 6 ms after a row erase).
ChipTimings TimingsFor(const PartInfo& part);

class Chip {
 public:
  explicit Chip(const PartInfo& part) : Chip(part, TimingsFor(part)) {}
  Chip(const PartInfo& part, ChipTimings timings);

  // Voltages on and off. Either order enters Program/Verify mode, except on the classic
  // families that need Vpp first while the configuration word runs the internal
  // oscillator with MCLR off: entered Vdd first, those run their code, answer no command
  // and read 0000h.
  void powerOn(double now, bool vppFirst = true);
  void powerOff(double now);
  bool powered() const { return powered_; }

  // A 6-bit command clocked in. Load commands wait for their data word, read commands
  // for the word read; any other command acts at once.
  void command(int code, double now);
  // The 14-bit data word of the preceding load command.
  void dataWord(std::uint16_t word, double now);
  // Clocks the data of the preceding read command out: 14 bits for program memory or
  // configuration space, 8 for the EEPROM. 0 when no read command is waiting for it.
  std::uint16_t readWord(double now);
  // Completes an internally timed operation whose time has passed (before a dump).
  void settle(double now);

  // Direct access for preloading and dumping.
  const PartInfo& part() const { return part_; }
  std::uint16_t flashWord(int address) const { return flash_.at(static_cast<std::size_t>(address)); }
  void setFlashWord(int address, std::uint16_t value) { flash_.at(static_cast<std::size_t>(address)) = value & 0x3FFF; }
  // Configuration space word configBase() + offset (offset 0..1FFh).
  std::uint16_t configWord(int offset) const { return config_.at(static_cast<std::size_t>(offset)); }
  // Where Load Configuration takes the address counter: 8000h, or 2000h on classic parts.
  std::uint16_t configBase() const { return IsClassic(part_) ? 0x2000 : 0x8000; }
  // Sets the factory calibration, as the chip came from the factory: the calibration
  // words in address order, or on PIC12F629/675 and PIC16F630/676 the OSCCAL word and
  // then the bandgap bits as they stand in the configuration word (bits 13:12). Values
  // beyond what the part has are left out. Returns how many were taken.
  int setCalibration(const std::vector<std::uint16_t>& values);
  // Stores a user ID or configuration word (CONFIG3 only on three-word parts) as
  // programming would; other offsets are left alone (device ID, calibration). Returns
  // whether the offset is writable.
  bool setConfigWord(int offset, std::uint16_t value);
  std::uint8_t eepromByte(int address) const { return eeprom_.at(static_cast<std::size_t>(address)); }
  void setEepromByte(int address, std::uint8_t value) { eeprom_.at(static_cast<std::size_t>(address)) = value; }
  std::uint16_t address() const { return pc_; }

  // Writes and erases whose time was cut short (and so left memory as it was).
  int spoiledOperations() const { return spoiled_; }
  // Externally timed pulses longer than the maximum the part's document allows. What the
  // silicon does then is not documented; the write is made, and counted here.
  int overlongPulses() const { return overlong_; }
  // Receives one line per notable event (spoiled write, ignored command, ...).
  void setTrace(std::function<void(const std::string&)> trace) { trace_ = std::move(trace); }

 private:
  enum class Waiting { None, LoadConfiguration, LoadProgram, LoadData, ReadProgram, ReadData };
  enum class LoadKind { None, Program, Data };
  // An internally timed operation: its effect lands only if nothing reaches the chip
  // before `due`.
  struct Pending {
    bool active = false;
    double due = 0;
    double duration = 0;
    std::string what;
    std::function<void()> effect;
  };
  // An externally timed write: lands at End Externally Timed if the pulse was long enough.
  struct External {
    bool active = false;
    double started = 0;
    std::string what;
    std::function<void()> effect;
  };

  bool codeProtected() const { return (config_[7] & 0x0080) == 0; }
  bool dataProtected() const { return (config_[7] & 0x0100) == 0; }
  bool hasEeprom() const { return part_.eepromBytes > 0; }
  // A user ID, CONFIG1, CONFIG2 or, on three-word parts, CONFIG3.
  bool writableConfigOffset(int offset) const;
  int eepromIndex() const;  // EEPROM byte the address counter selects, -1 when none
  // Resolves a pending operation at a chip event: lands it when its time has passed,
  // spoils it otherwise.
  void interrupt(double now, const char* cause);
  void startTimed(double now, double duration, std::string what, std::function<void()> effect);
  void beginInternallyTimed(double now);
  void beginExternallyTimed(double now);
  void endExternallyTimed(double now);
  void bulkEraseProgram(double now);
  void bulkEraseData(double now);
  void rowErase(double now);
  void resetLatches();
  void note(const std::string& text) const;

  // Classic parts (chip_classic.cpp).
  enum class Armed { None, Program, Data };
  void initClassic();
  void classicCommand(int code, double now);
  void classicDataWord(std::uint16_t word);
  std::uint16_t classicReadWord();
  void classicBegin(int code, double now);
  void classicEnd(double now);
  void classicBulkErase(bool data, double now);
  void classicArmedErase(double now, bool external);
  void classicSetupErase(double now);
  void classicChipErase(double now);
  void classicRowErase(double now);
  void classicWrite(double now, bool external, bool eraseFirst, double duration);
  void classicEraseConfigWords();
  bool classicCodeProtected() const;
  bool classicDataProtected() const;
  int classicEepromIndex() const;
  std::uint16_t classicConfig1(std::uint16_t stored) const;
  void runExternal(double now, std::string what, std::function<void()> effect);

  PartInfo part_;
  ChipTimings timings_;
  bool powered_ = false;
  bool entered_ = false;  // in Program/Verify mode
  std::uint16_t pc_ = 0;
  Waiting waiting_ = Waiting::None;
  LoadKind loaded_ = LoadKind::None;
  std::vector<std::uint16_t> latches_;
  std::uint16_t configLatch_ = 0x3FFF;
  std::uint8_t dataLatch_ = 0xFF;
  std::vector<std::uint16_t> flash_;
  std::vector<std::uint16_t> config_;  // 8000h..81FFh
  std::vector<std::uint8_t> eeprom_;
  Pending pending_;
  External external_;
  int spoiled_ = 0;
  int overlong_ = 0;
  // Classic parts: the erase 09h/0Bh chose for the next Begin, the 01h/07h erase mode
  // (each 01h-07h pair turns it on or off), the user ID latches loaded since the last
  // write.
  Armed armed_ = Armed::None;
  bool setupHalf_ = false;
  bool setupMode_ = false;
  std::uint16_t idLatches_[4] = {0x3FFF, 0x3FFF, 0x3FFF, 0x3FFF};
  unsigned idLoaded_ = 0;
  // The externally timed operation's least time (TPROG, or an erase's own).
  double externalNeeds_ = 0;
  std::function<void(const std::string&)> trace_;
};

}  // namespace halvren::sim
