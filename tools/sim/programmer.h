// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The programmer's firmware: the application's request bytes in, answer bytes out, the
// ICSP commands and data passed on to the chip.
//
//   100 next            -> 1 byte
//   101 / 102 power on  -> 1 byte (Vdd then Vpp / Vpp then Vdd)
//   103 power off       -> 1 byte
//   104 code            -> 1 byte, the command goes to the chip
//   105 low high        -> 1 byte, the data word goes to the chip
//   106                 -> low, high, one more byte: the word the chip clocks out
// Any other byte where a request is expected is not a request: it gets no answer.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "chip.h"

namespace halvren::sim {

class Programmer {
 public:
  explicit Programmer(Chip& chip) : chip_(chip) {}

  // Feeds one received byte at time `now`; returns the answer bytes (often none, while
  // a request is incomplete).
  std::vector<std::uint8_t> receive(std::uint8_t byte, double now);

  // Complete requests received so far.
  long requests() const { return requests_; }
  // Receives one line per request when set.
  void setTrace(std::function<void(const std::string&)> trace) { trace_ = std::move(trace); }
  // An empty socket: the chip gets no voltage, command or data, and every word read is
  // 0000h, since nothing drives the data line against the programmer's pull-down.
  void setEmptySocket(bool empty) { emptySocket_ = empty; }

 private:
  enum class Expect { Request, CommandCode, WordLow, WordHigh };
  void trace(const std::string& text) const;

  Chip& chip_;
  Expect expect_ = Expect::Request;
  std::uint8_t low_ = 0;
  long requests_ = 0;
  bool emptySocket_ = false;
  std::function<void(const std::string&)> trace_;
};

// The name of an ICSP command code, for the trace.
std::string CommandName(int code);

}  // namespace halvren::sim
