// SPDX-License-Identifier: GPL-3.0-or-later
// The factory calibration some classic parts keep where a bulk erase clears it (the
// OSCCAL word at the last program address and the bandgap bits of the configuration
// word on the PIC12F629 family): read before the erase, written back after it, never
// replaced by an image's values.
#include <string>

#include "buffer/hex_text.h"
#include "engine/engine.h"
#include "engine/program_plan.h"

namespace halvren {
namespace {

constexpr std::uint8_t kIncrementAddress = 0x06;

}  // namespace

void Engine::walkToOscCal() {
  if (model_.oscCalWord < 0) return abandonScript("walks to the OSCCAL word, which the model does not name ('osccal:')");
  // Without Reset Address the only way there is one Increment Address per word from 0,
  // which "begin" gives.
  if (walked_ < model_.oscCalWord) {
    if (walked_ == 0) host_.setStatus("Finding the OSCCAL word.");
    ++walked_;
    SendCommand(kIncrementAddress);
    return;
  }
  walked_ = 0;
  advanceThenNext();
}

void Engine::readCalibration(const Instruction& in, std::int32_t& held, std::int32_t bits) {
  if (bits == 0) return abandonScript("reads the bandgap bits, which the model does not name ('bandgap:')");
  const std::int32_t before = state_.programCounter;
  readArea(in, Area::Flash, true);
  if (running() && state_.programCounter != before) held = state_.tempWord & bits;
}

bool Engine::calibratedWord(Area area, std::int32_t& word) {
  if (area == Area::Flash && state_.addressCounter == model_.oscCalWord) {
    if (heldOscCal_ < 0) {
      abandonScript("would write the OSCCAL word before the chip's own value was read ('osccal=')");
      return false;
    }
    word = heldOscCal_;
  }
  if (area == Area::Config1 && model_.bandgapBits != 0) {
    if (heldBandgap_ < 0) {
      abandonScript("would write the configuration word before the chip's bandgap bits were read ('bandgap=')");
      return false;
    }
    word = (word & ~model_.bandgapBits) | heldBandgap_;
  }
  return true;
}

void Engine::writeCalibration(const Instruction& in, bool oscCal) {
  InterpreterState& s = state_;
  const std::int32_t held = oscCal ? heldOscCal_ : heldBandgap_;
  if (held < 0)
    return abandonScript(oscCal ? "writes the OSCCAL word before the chip's own value was read ('osccal=')"
                                : "writes the bandgap bits before the chip's own were read ('bandgap=')");
  // The bandgap bits go back into an erased configuration word.
  const std::int32_t word = oscCal ? held : (buffer_.configErased[1] & ~model_.bandgapBits) | held;
  if (s.phase == Phase::SendCommand) {
    if (in.code < 0) return abandonScript("has a command code that is not two hexadecimal digits");
    host_.setStatus(oscCal ? "OSCCAL:" : "CONF1:");
    SendCommand(static_cast<std::uint8_t>(in.code));
    s.phase = Phase::CommandSent;
  } else if (s.phase == Phase::CommandSent) {
    SendWord(static_cast<std::uint16_t>(word & kErasedFlashWord));
    s.phase = Phase::SendCommand;
    ++s.programCounter;
  }
}

std::string Engine::heldCalibrationText() const {
  std::string text;
  if (heldOscCal_ >= 0) text = "OSCCAL word " + hex4h(heldOscCal_) + " at " + hex4h(model_.oscCalWord);
  if (heldBandgap_ >= 0)
    text += (text.empty() ? "" : ", ") + std::string("bandgap bits ") + hex4h(heldBandgap_) + " (mask " +
            hex4h(model_.bandgapBits) + ") of the configuration word";
  return text;
}

}  // namespace halvren
