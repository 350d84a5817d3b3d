// SPDX-License-Identifier: GPL-3.0-or-later
#include "socket_control.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "chip_hex.h"
#include "part_table.h"
#include "platform/ascii_case.h"
#include "sim_options.h"

namespace halvren::sim {

// Turns the socket control file's text into socket contents and swaps the simulator's one chip
// object when that text changes. Before each power-on, beforePowerOn re-reads the file. It dumps
// the outgoing chip through takeOut, then builds a fresh chip in place and runs prepare on it
// before applying any calibration. dumpAtExit writes whatever chip is still in the socket.
SocketLine ParseSocketLine(const std::string& text) {
  static const std::string kCalibration = "calibration=";
  std::istringstream words(text);
  std::string first, dump, extra;
  std::vector<std::uint16_t> calibration;
  words >> first;
  if (first.empty()) return {std::nullopt, "names nothing (a part name or \"empty\")"};
  for (std::string word; words >> word;) {
    // Only the first calibration= word is read as calibration; a later one is taken as the dump
    // path if none is set yet, otherwise rejected.
    if (word.rfind(kCalibration, 0) == 0 && calibration.empty()) {
      if (!ParseCalibrationWords(word.substr(kCalibration.size()), calibration))
        return {std::nullopt, "has a calibration that is not hexadecimal words up to 3FFF: " + word};
    } else if (dump.empty()) {
      dump = word;
    } else {
      return {std::nullopt, "has more than a part name, a dump file and a calibration: " + word};
    }
  }
  // "Empty" and "EMPTY" also mean an empty socket.
  if (AsciiLower(first) == "empty") {
    if (!dump.empty() || !calibration.empty()) return {std::nullopt, "has a dump file or calibration for an empty socket"};
    return {SocketContents{}, {}};
  }
  const PartInfo* part = FindPart(first);
  if (part == nullptr) return {std::nullopt, "names an unknown part: " + first};
  return {SocketContents{false, part->name, dump, calibration}, {}};
}

SocketControl::SocketControl(std::string controlPath, Chip& chip, bool startsEmpty, std::function<void(Chip&)> prepare)
    : controlPath_(std::move(controlPath)), chip_(chip), empty_(startsEmpty), prepare_(std::move(prepare)) {}

void SocketControl::beforePowerOn(double now) {
  std::ifstream file(controlPath_, std::ios::binary);
  if (!file) return;
  std::ostringstream read;
  read << file.rdbuf();
  const std::string text = read.str();
  if (text == lastText_) return;
  // Stored before parsing, so an unparsable text is reported once, not at every power-on.
  lastText_ = text;
  const SocketLine line = ParseSocketLine(text);
  if (!line.contents) {
    std::cerr << "halvren-sim: the socket file " << controlPath_ << " " << line.error << "; the socket stays as it is\n";
    return;
  }
  // The old chip leaves under its own dump path before chip_ and dumpPath_ are overwritten.
  takeOut(now);
  empty_ = line.contents->empty;
  if (empty_) return;
  // FindPart cannot return null here, since ParseSocketLine already rejected unknown parts.
  chip_ = Chip(*FindPart(line.contents->part));
  if (prepare_) prepare_(chip_);
  if (!line.contents->calibration.empty()) chip_.setCalibration(line.contents->calibration);
  dumpPath_ = line.contents->dumpPath;
}

void SocketControl::takeOut(double now) {
  if (empty_) return;
  chip_.settle(now);
  if (!dumpPath_.empty() && !DumpHexFile(dumpPath_, chip_))
    std::cerr << "halvren-sim: cannot write " << dumpPath_ << "\n";
  dumpPath_.clear();
}

bool SocketControl::dumpAtExit(double now) {
  // An empty socket or a chip without a dump path counts as success.
  if (empty_ || dumpPath_.empty()) return true;
  chip_.settle(now);
  return DumpHexFile(dumpPath_, chip_);
}

}  // namespace halvren::sim
