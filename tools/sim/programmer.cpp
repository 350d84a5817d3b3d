// SPDX-License-Identifier: GPL-3.0-or-later
#include "programmer.h"

#include <cstdio>

#include "platform/wire_protocol.h"

namespace halvren::sim {
namespace {

// Formats up to two unsigned values into a 96-character buffer, which snprintf truncates if the
// text is longer; with a format that has one conversion, the second argument is passed but not
// used.
std::string Format(const char* format, unsigned a, unsigned b = 0) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

}  // namespace

std::string CommandName(int code) {
  // Only the low five bits pick the name, so for example 22h and 02h get the same name.
  switch (code & 0x1F) {
    case kLoadConfiguration: return "Load Configuration";
    case kLoadDataProgram: return "Load Data For Program Memory";
    case kLoadDataData: return "Load Data For Data Memory";
    case kReadDataProgram: return "Read Data From Program Memory";
    case kReadDataData: return "Read Data From Data Memory";
    case kIncrementAddress: return "Increment Address";
    case kBeginInternallyTimed: return "Begin Internally Timed Programming";
    case kBulkEraseProgram: return "Bulk Erase Program Memory";
    case kEndExternallyTimed: return "End Externally Timed Programming";
    case kBulkEraseData: return "Bulk Erase Data Memory";
    case kRowEraseProgram: return "Row Erase Program Memory";
    case kResetAddress: return "Reset Address";
    case kBeginExternallyTimed: return "Begin Externally Timed Programming";
    case kBulkEraseSetup1: return "Bulk Erase Setup 1";
    case kBulkEraseSetup2: return "Bulk Erase Setup 2";
    case kEndProgramming0E: return "End Programming (0Eh)";
    case kEndProgramming17: return "End Programming (17h)";
    case kChipErase: return "Chip Erase";
    default: return "unknown command";
  }
}

void Programmer::trace(const std::string& text) const {
  if (trace_) trace_(text);
}

// A small state machine: expect_ says whether this byte starts a request or is the operand of a
// pending 104 or 105 request. Those two are counted only when their last operand byte arrives.
std::vector<std::uint8_t> Programmer::receive(std::uint8_t byte, double now) {
  switch (expect_) {
    case Expect::CommandCode:
      expect_ = Expect::Request;
      ++requests_;
      // The address is read before the chip handles the command, so the trace shows the address as
      // it stood when the command arrived.
      trace(Format("104 %02Xh  ", byte) + CommandName(byte) + Format(" (address %04Xh)", chip_.address()));
      // With an empty socket the request is still answered; only the chip is left out.
      if (!emptySocket_) chip_.command(byte, now);
      return {kRequestCommand};
    case Expect::WordLow:
      low_ = byte;
      expect_ = Expect::WordHigh;
      return {};
    case Expect::WordHigh: {
      expect_ = Expect::Request;
      ++requests_;
      // Low byte first: low 34h, then high 12h, gives 1234h. The mask below keeps 14 bits, so
      // FFFFh reaches the chip as 3FFFh.
      const unsigned word = low_ | (static_cast<unsigned>(byte) << 8);
      trace(Format("105 %04Xh data word", word));
      // The firmware clocks 14 data bits between the start and stop bits.
      if (!emptySocket_) chip_.dataWord(static_cast<std::uint16_t>(word & 0x3FFF), now);
      return {kRequestWord};
    }
    // Reached only when no operand is pending, so the byte is decoded as a request.
    case Expect::Request: break;
  }
  switch (byte) {
    case kRequestNext:
      ++requests_;
      trace("100 next");
      return {kRequestNext};
    case kRequestPowerOnVddFirst:
    case kRequestPowerOnVppFirst:
      ++requests_;
      trace(byte == kRequestPowerOnVddFirst ? "101 power on, Vdd before Vpp" : "102 power on, Vpp before Vdd");
      if (!emptySocket_) chip_.powerOn(now, byte == kRequestPowerOnVppFirst);
      // The answer is the request byte itself, so the two power-on orders echo different bytes.
      return {byte};
    case kRequestPowerOff:
      ++requests_;
      trace("103 power off");
      if (!emptySocket_) chip_.powerOff(now);
      return {kRequestPowerOff};
    // These start a request with operands: no answer and no count until the operand bytes have
    // come.
    case kRequestCommand: expect_ = Expect::CommandCode; return {};
    case kRequestWord: expect_ = Expect::WordLow; return {};
    case kRequestReadWord: {
      ++requests_;
      const std::uint16_t word = emptySocket_ ? 0 : chip_.readWord(now);
      trace(Format("106 read word -> %04Xh", word));
      // The answer is the low byte, then the high byte, then the request byte as the last byte.
      return {static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8), kRequestReadWord};
    }
    default:
      // expect_ stays Request, so the next byte is again read as a request.
      trace(Format("byte %u is not a request; no answer", byte));
      return {};
  }
}

}  // namespace halvren::sim
