// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/serial_number.h"

#include <vector>

#include "buffer/hex_text.h"
#include "platform/ascii_case.h"
#include "production/whole_number.h"

namespace halvren::production {
namespace {

// The expected form, quoted in every plan error.
constexpr char kPlanForm[] = "PLACE:START[:STEP] with PLACE flash:ADDR or eeprom:ADDR";

// Empty pieces are kept: "flash::5" gives an empty address field, which ReadWholeNumber then
// refuses, and a trailing colon adds an empty last field.
std::vector<std::string_view> splitAtColons(std::string_view text) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t colon = text.find(':');
    fields.push_back(text.substr(0, colon));
    if (colon == std::string_view::npos) return fields;
    text.remove_prefix(colon + 1);
  }
}

ParsedSerialPlan planError(std::string message) { return ParsedSerialPlan{std::nullopt, std::move(message)}; }

std::string notANumber(std::string_view what, std::string_view text) {
  return std::string(what) + " '" + std::string(text) +
         "' is not a whole number (decimal, or hexadecimal after &H or 0x, up to 32 bits)";
}

// An address as the program writes them, "07F0h", with more digits where it needs them.
std::string addressText(std::uint64_t address) {
  // Digits are added in front until the number is used up and there are at least four: 7F0h gives
  // "07F0h", 12345h gives "12345h", 0 gives "0000h".
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  for (; address != 0 || digits.size() < 4; address >>= 4) digits.insert(digits.begin(), kDigits[address & 0xF]);
  return digits + "h";
}

// The number's byte i, least significant first.
std::int32_t serialByte(std::uint64_t number, int i) {
  // Byte i is the number shifted by 8·i bits, keeping the low eight: for 12345678h, byte 0 is 78h
  // and byte 3 is 12h.
  return static_cast<std::int32_t>((number >> (8 * i)) & 0xFF);
}

}  // namespace

ParsedSerialPlan ParseSerialPlan(std::string_view text) {
  const std::vector<std::string_view> fields = splitAtColons(text);
  // Three fields, or four when a step is given; anything else is refused whole.
  if (fields.size() < 3 || fields.size() > 4)
    return planError("'" + std::string(text) + "' is not " + kPlanForm);
  SerialPlan plan;
  // The memory name is lowercased, so "FLASH" and "Eeprom" are accepted too.
  const std::string memory = AsciiLower(fields[0]);
  if (memory == "flash") plan.memory = SerialMemory::Flash;
  else if (memory == "eeprom") plan.memory = SerialMemory::Eeprom;
  else return planError("'" + std::string(fields[0]) + "' is neither flash nor eeprom in " + kPlanForm);

  const std::optional<std::uint32_t> address = ReadWholeNumber(fields[1]);
  if (!address) return planError(notANumber("the address", fields[1]));
  const std::optional<std::uint32_t> start = ReadWholeNumber(fields[2]);
  if (!start) return planError(notANumber("the first serial number", fields[2]));
  plan.address = *address;
  plan.start = *start;
  // Without a fourth field the step keeps its default of 1. A step of 0 is refused.
  if (fields.size() == 4) {
    const std::optional<std::uint32_t> step = ReadWholeNumber(fields[3]);
    if (!step) return planError(notANumber("the step", fields[3]));
    if (*step == 0) return planError("a step of 0 would give every chip the same serial number");
    plan.step = *step;
  }
  // bytes keeps kDefaultSerialBytes; the caller sets it from --serial-bytes.
  return ParsedSerialPlan{plan, {}};
}

std::optional<int> ParseSerialBytes(std::string_view text) {
  const std::optional<std::uint32_t> bytes = ReadWholeNumber(text);
  // Only 1 to kMaxSerialBytes is accepted, so 0 and 5 both give nothing.
  if (!bytes || *bytes < 1 || *bytes > static_cast<std::uint32_t>(kMaxSerialBytes)) return std::nullopt;
  return static_cast<int>(*bytes);
}

bool SerialFits(std::uint64_t number, int bytes) {
  if (bytes < 1 || bytes > kMaxSerialBytes) return false;
  // With bytes at most 4 the shift is at most 32 bits and cannot overflow the 64-bit value: with 2
  // bytes the number must be below 65536.
  return number < (std::uint64_t{1} << (8 * bytes));
}

std::string SerialPlaceText(const SerialPlan& plan) {
  return (plan.memory == SerialMemory::Flash ? "flash:" : "eeprom:") + addressText(plan.address);
}

std::string CheckSerialPlan(const SerialPlan& plan, const MemoryBuffer& image) {
  const std::string place = "The serial number's place " + SerialPlaceText(plan);
  // The byte count is checked first, so the loop below runs only over 1 to 4 cells.
  if (plan.bytes < 1 || plan.bytes > kMaxSerialBytes)
    return "The serial number takes 1 to 4 bytes, not " + std::to_string(plan.bytes) + ".";
  if (!SerialFits(plan.start, plan.bytes))
    return "The first serial number " + std::to_string(plan.start) + " does not fit in " +
           std::to_string(plan.bytes) + (plan.bytes == 1 ? " byte." : " bytes.");

  const bool flash = plan.memory == SerialMemory::Flash;
  const std::int64_t size = flash ? flashWordsInUse(image) : eepromBytesInUse(image);
  const char* unit = flash ? "FLASH word" : "EEPROM address";
  // A model without EEPROM gets its own message. A FLASH size of 0 is caught in the loop as past
  // the end.
  if (size <= 0 && !flash) return place + " is in EEPROM, and the model has none.";
  for (int i = 0; i < plan.bytes; ++i) {
    // 64-bit arithmetic keeps address + i from wrapping: FFFFFFFFh + 1 is past any memory rather
    // than 0.
    const std::int64_t at = std::int64_t{plan.address} + i;
    const std::string atText = addressText(static_cast<std::uint64_t>(at));
    if (at >= size)
      return place + " needs " + unit + " " + atText + ", past the end of the model's " +
             (flash ? "FLASH" : "EEPROM") + " (" + std::to_string(size) + (flash ? " words)." : " bytes).");
    if (flash) {
      const std::int32_t word = image.flash[static_cast<std::size_t>(at)];
      // The mask keeps the top six bits of the 14-bit word, so 34ABh & 3F00h = 3400h is accepted
      // as a RETLW placeholder.
      if (word != kErasedFlashWord && (word & 0x3F00) != kRetlwOpcode)
        return place + ": the image holds " + hex4h(word) + " at FLASH word " + atText +
               ", which is neither blank (3FFFh) nor a RETLW placeholder (34xxh).";
    } else {
      const std::int32_t value = image.eeprom[static_cast<std::size_t>(at)];
      if (value != kErasedEepromByte)
        return place + ": the image holds " + hex2h(value) + " at EEPROM address " + atText +
               ", which is not blank (FFh).";
    }
  }
  return {};
}

MemoryBuffer ImageWithSerial(const MemoryBuffer& image, const SerialPlan& plan, std::uint64_t number) {
  // The work is done on a copy, so the loaded image stays as it was for the next chip's number.
  MemoryBuffer copy = image;
  const bool flash = plan.memory == SerialMemory::Flash;
  const std::int64_t size = flash ? flashWordsInUse(copy) : eepromBytesInUse(copy);
  // The bounds repeat CheckSerialPlan's, so a plan it did not accept cannot write past the memory.
  for (int i = 0; i < plan.bytes && i < kMaxSerialBytes; ++i) {
    const std::int64_t at = std::int64_t{plan.address} + i;
    if (at >= size) break;
    const auto index = static_cast<std::size_t>(at);
    // Each FLASH word becomes RETLW with one byte: 1234h gives 3434h at the address and 3412h at
    // the next word.
    if (flash) copy.flash[index] = kRetlwOpcode | serialByte(number, i);
    else copy.eeprom[index] = serialByte(number, i);
  }
  return copy;
}

}  // namespace halvren::production
