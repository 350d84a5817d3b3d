// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The byte protocol between the program and the programmer. A request is its code byte,
// followed by operand bytes for two of the codes; once the last byte of a request is in,
// the programmer answers it, and nothing more is sent until that answer has arrived.
#include <cstdint>

namespace halvren {

enum ProgrammerRequest : std::uint8_t {
  kRequestNext = 100,              // the programmer only answers
  kRequestPowerOnVddFirst = 101,   // Vdd, then Vpp
  kRequestPowerOnVppFirst = 102,   // Vpp, then Vdd
  kRequestPowerOff = 103,
  kRequestCommand = 104,           // + the ICSP command code, passed on to the chip
  kRequestWord = 105,              // + the data word, low byte first, passed on to the chip
  kRequestReadWord = 106,          // answered by the word the chip clocks out, low byte first, then one more byte
};

// Operand bytes that follow a request's code byte.
constexpr int RequestOperandBytes(std::uint8_t request) {
  if (request == kRequestCommand) return 1;
  if (request == kRequestWord) return 2;
  return 0;
}

// Answer bytes the programmer owes for a complete request.
constexpr int RequestAnswerBytes(std::uint8_t request) { return request == kRequestReadWord ? 3 : 1; }

}  // namespace halvren
