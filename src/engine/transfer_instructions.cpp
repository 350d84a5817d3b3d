// SPDX-License-Identifier: GPL-3.0-or-later
// Instructions that move words between the buffer and the chip, and the checks that
// compare what the chip holds with what it should hold.
#include <string>

#include "buffer/hex_text.h"
#include "engine/engine.h"
#include "engine/program_plan.h"

namespace halvren {
namespace {

constexpr char kBadCode[] = "has a command code that is not two hexadecimal digits";

// Areas by their number in Engine::Area: FLASH, EEPROM and the user IDs step the address
// counter; the configuration words follow as items 1 to 3.
bool isIndexed(int area) { return area <= 2; }
int configItem(int area) { return area - 2; }

}  // namespace

std::int32_t& Engine::cell(Area area) {
  const auto i = static_cast<std::size_t>(state_.addressCounter);
  switch (area) {
    case Area::Flash: return buffer_.flash[i];
    case Area::Eeprom: return buffer_.eeprom[i];
    case Area::UserId: return buffer_.userId[i];
    default: break;
  }
  return buffer_.config[static_cast<std::size_t>(configItem(static_cast<int>(area)))];
}

std::int32_t Engine::storedConfigBits(Area area) const {
  return model_.storedBits.forPart(chipPart_)[static_cast<std::size_t>(configItem(static_cast<int>(area)))];
}

bool Engine::cellInRange(Area area) {
  const std::int32_t a = state_.addressCounter;
  if (area == Area::Flash) {
    if (a >= 0 && a < buffer_.flashSize && static_cast<std::size_t>(a) < buffer_.flash.size()) return true;
    abandonScript("addresses FLASH word " + std::to_string(a) + ", outside the " + std::to_string(buffer_.flashSize) +
                  " words of the model");
    return false;
  }
  if (area == Area::Eeprom) {
    if (a >= 0 && a < buffer_.eepromSize && static_cast<std::size_t>(a) < buffer_.eeprom.size()) return true;
    abandonScript("addresses EEPROM byte " + std::to_string(a) + ", outside the " + std::to_string(buffer_.eepromSize) +
                  " bytes of the model");
    return false;
  }
  if (area == Area::UserId) {
    if (a >= 0 && a < kUserIdCount) return true;
    abandonScript("addresses user ID " + std::to_string(a) + ", outside the " + std::to_string(kUserIdCount) +
                  " user IDs at " + hex4h(buffer_.map.userIdWord) + "-" +
                  hex4h(buffer_.map.userIdWord + kUserIdCount - 1));
    return false;
  }
  if (area == Area::Config3 && configWordsInUse(buffer_) < 3) {
    abandonScript("uses the third configuration word, which the model does not have");
    return false;
  }
  if (area == Area::Config2 && configWordsInUse(buffer_) < 2) {
    abandonScript("uses the second configuration word, which the model does not have");
    return false;
  }
  return true;
}

bool Engine::wordToSend(Area area, std::int32_t& word) {
  if (!cellInRange(area)) return false;
  word = cell(area);
  if (!calibratedWord(area, word)) return false;
  if (word >= 0 && word <= 0xFFFF) return true;
  abandonScript("would send the value " + std::to_string(word) + ", which is not a 16-bit word");
  return false;
}

bool IsProgressText(const std::string& text) {
  return text.starts_with("F:") || text.starts_with("E:") || text.starts_with("ID:") || text.starts_with("CONF");
}

void Engine::showProgress(Area area) {
  const InterpreterState& s = state_;
  switch (area) {
    case Area::Flash:
    case Area::Eeprom:
    case Area::UserId:
      progress_.assign(area == Area::Flash ? "F:" : area == Area::Eeprom ? "E:" : "ID:");
      progress_ += std::to_string(s.addressCounter + 1);
      progress_ += '/';
      progress_ += std::to_string(s.loopLast + 1);
      host_.setStatus(progress_);
      break;
    case Area::Config1: host_.setStatus("CONF1:"); break;
    case Area::Config2: host_.setStatus("CONF2:"); break;
    case Area::Config3: host_.setStatus("CONF3:"); break;
  }
  // No yield here: every caller sends its request next and yields after its first
  // byte, so the text is painted while that byte is on the line, not before it leaves.
}

void Engine::writeArea(const Instruction& in, Area area) {
  InterpreterState& s = state_;
  std::int32_t word = 0;
  if (s.phase == Phase::SendCommand) {
    // Everything the instruction will send is checked before its first byte leaves.
    if (in.code < 0) return abandonScript(kBadCode);
    if (!wordToSend(area, word)) return;
    showProgress(area);
    SendCommand(static_cast<std::uint8_t>(in.code));
    s.phase = Phase::CommandSent;
  } else if (s.phase == Phase::CommandSent) {
    if (!wordToSend(area, word)) return;  // the grid may have been edited since the command went out
    SendWord(static_cast<std::uint16_t>(word));
    s.phase = Phase::SendCommand;
    if (isIndexed(static_cast<int>(area))) ++s.addressCounter;
    ++s.programCounter;
  }
}

void Engine::writeLiteral(const Instruction& in) {
  InterpreterState& s = state_;
  if (s.phase == Phase::SendCommand) {
    if (in.code < 0) return abandonScript(kBadCode);
    if (in.literal < 0) return abandonScript("has a data word that is not four hexadecimal digits");
    SendCommand(static_cast<std::uint8_t>(in.code));
    s.phase = Phase::CommandSent;
  } else if (s.phase == Phase::CommandSent) {
    SendWord(static_cast<std::uint16_t>(in.literal));
    s.phase = Phase::SendCommand;
    ++s.programCounter;
  }
}

void Engine::commandOnly(const Instruction& in) {
  if (in.code < 0) return abandonScript(kBadCode);
  if (in.code == kBulkEraseProgramCommand || in.code == kChipEraseCommand) erased_ = true;
  SendCommand(static_cast<std::uint8_t>(in.code));
  ++state_.programCounter;
}

void Engine::readArea(const Instruction& in, Area area, bool toTemp) {
  InterpreterState& s = state_;
  switch (s.phase) {
    case Phase::SendCommand:
      if (in.code < 0) return abandonScript(kBadCode);
      if (!toTemp && !cellInRange(area)) return;
      if (!toTemp) showProgress(area);
      SendCommand(static_cast<std::uint8_t>(in.code));
      s.phase = Phase::CommandSent;
      return;
    case Phase::CommandSent:
      s.wordAccumulator = 0;
      RequestWord();
      s.phase = Phase::AwaitLowByte;
      return;
    case Phase::AwaitLowByte:
      s.wordAccumulator += s.receivedByte;
      s.phase = Phase::AwaitHighByte;
      return;
    case Phase::AwaitHighByte:
      s.wordAccumulator += s.receivedByte * 256;
      if (toTemp) {
        s.tempWord = s.wordAccumulator;
      } else {
        if (!cellInRange(area)) return;
        // Kept as the chip holds them: FLASH, user ID and configuration words have 14
        // bits, EEPROM cells 8. Bits a garbled answer adds would make a buffer no HEX file can hold.
        cell(area) = s.wordAccumulator & (area == Area::Eeprom ? kErasedEepromByte : kErasedFlashWord);
      }
      s.phase = Phase::SendCommand;
      s.wordAccumulator = 0;
      if (!toTemp && isIndexed(static_cast<int>(area))) ++s.addressCounter;
      ++s.programCounter;
      return;
  }
}

void Engine::check(Area area, bool blank) {
  InterpreterState& s = state_;
  if (!cellInRange(area)) return;
  showProgress(area);
  const std::int32_t a = s.addressCounter;
  const bool indexed = isIndexed(static_cast<int>(area));
  if (indexed) s.addressCounter = a + 1;
  ++s.programCounter;

  const std::int32_t t = s.tempWord;
  const auto i = static_cast<std::size_t>(a);
  // Program All verifies memory and configuration words in parts of their own when code
  // protection could hide the memory; each part compares only its own words.
  const bool config = !indexed;
  if (!(config ? compareConfig_ : compareData_)) return SendNext();
  switch (area) {
    case Area::Flash: {
      // The factory OSCCAL word is the chip's own: neither blank nor the image's.
      if (a == model_.oscCalWord) break;
      const std::int32_t expected = blank ? kErasedFlashWord : buffer_.flash[i];
      if (t != expected) AddMismatch("FLASH Word " + hex4h(a), hex4h(t), hex4h(expected));
      break;
    }
    case Area::Eeprom: {
      const std::int32_t expected = blank ? kErasedEepromByte : buffer_.eeprom[i];
      if (t % 256 != expected) AddMismatch("EEPROM Byte " + hex4h(a), hex2h(t % 256), hex2h(expected));
      break;
    }
    case Area::UserId: {
      const std::int32_t expected = blank ? kErasedFlashWord : buffer_.userId[i];
      if (t != expected) AddMismatch("User ID " + hex4h(buffer_.map.userIdWord + a), hex4h(t), hex4h(expected));
      break;
    }
    case Area::Config1:
    case Area::Config2:
    case Area::Config3: {
      const auto item = static_cast<std::size_t>(configItem(static_cast<int>(area)));
      const std::int32_t expected = blank ? buffer_.configErased[item] : buffer_.config[item];
      // A chip reads its unimplemented bits as it likes, whatever was written: only the
      // bits it implements are compared, and the report shows both whole words.
      const std::int32_t bits = storedConfigBits(area);
      if ((t & bits) != (expected & bits) || expected < 0)
        AddMismatch("CONF Word " + hex4h(buffer_.map.configWord - 1 + static_cast<std::int32_t>(item)), hex4h(t), hex4h(expected));
      break;
    }
  }
  SendNext();
}

void Engine::ResetMismatchReport() {
  state_.mismatchCount = 0;
  state_.mismatchReport = "Memory Location,   Read Value,   Expected,\r\n";
}

void Engine::AddMismatch(const std::string& location, const std::string& readValue, const std::string& expectedValue) {
  InterpreterState& s = state_;
  s.mismatchReport += location + ",   " + readValue + ",   " + expectedValue + ",\r\n";
  ++s.mismatchCount;
  if (s.mismatchCount == 25) s.programCounter = s.scriptLength;
}

}  // namespace halvren
