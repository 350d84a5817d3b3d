// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The programmer's socket, changed while the simulator runs, as someone at the bench
// takes one chip out and puts the next in. A control file says what is in the socket;
// the simulator reads it before each power-on, when a chip could have been changed:
//
//   PIC16F1827 chip1.hex    a new, blank chip of that part; when it is taken out (and at
//                           exit, if it is still in), its contents go to chip1.hex
//   PIC16F1827              the same without a dump
//   PIC12F675 c.hex calibration=3480,1000
//                           with its own factory calibration (as --calibration)
//   empty                   no chip: nothing answers on the data line
//
// A text that differs from the last one read is a change; the same text again is the
// same chip. Write the file whole (a new file renamed over it), so that no half-written
// text is read.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chip.h"

namespace halvren::sim {

struct SocketContents {
  bool empty = true;
  std::string part;      // the part's name when not empty
  std::string dumpPath;  // where the chip goes when taken out; empty for nowhere
  std::vector<std::uint16_t> calibration;  // its factory calibration; empty for the simulator's
};

struct SocketLine {
  std::optional<SocketContents> contents;
  std::string error;  // why the text names no socket contents
};

// Reads the control file's text: "empty", or a part name, an optional dump path and an
// optional "calibration=W,W".
SocketLine ParseSocketLine(const std::string& text);

class SocketControl {
 public:
  // chip: the simulator's one chip object, replaced in place when a new chip goes in.
  // prepare: called for every new chip (the simulator sets its trace there).
  // startsEmpty: whether the socket is empty until the control file first names a chip.
  SocketControl(std::string controlPath, Chip& chip, bool startsEmpty, std::function<void(Chip&)> prepare);

  // Reads the control file and carries out a change. A missing file, or one that names
  // no socket contents, changes nothing (the latter is reported on standard error once).
  void beforePowerOn(double now);
  bool empty() const { return empty_; }

  // Writes the chip still in the socket to its dump path; false when that fails.
  bool dumpAtExit(double now);

 private:
  void takeOut(double now);

  std::string controlPath_;
  Chip& chip_;
  bool empty_;
  std::function<void(Chip&)> prepare_;
  std::string lastText_;
  std::string dumpPath_;
};

}  // namespace halvren::sim
