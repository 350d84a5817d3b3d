// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A serial number in every chip of a batch: where it goes (FLASH words as RETLW
// instructions, the way a PIC16 program reads a table, or EEPROM bytes), how many bytes
// it takes, and the image for one chip with its number in place. The number's bytes are
// stored least significant first.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "buffer/memory_buffer.h"

namespace halvren::production {

enum class SerialMemory { Flash, Eeprom };

inline constexpr int kDefaultSerialBytes = 4;
inline constexpr int kMaxSerialBytes = 4;
// RETLW k: the opcode 34h above the byte k. A word of this form (or a blank one) in the
// image marks the place where the program expects its serial number.
inline constexpr std::int32_t kRetlwOpcode = 0x3400;

struct SerialPlan {
  SerialMemory memory = SerialMemory::Flash;
  std::uint32_t address = 0;  // FLASH word address or EEPROM byte address of the lowest byte
  std::uint32_t start = 0;    // the first chip's number
  std::uint32_t step = 1;     // added after each chip that passed
  int bytes = kDefaultSerialBytes;
};

struct ParsedSerialPlan {
  std::optional<SerialPlan> plan;  // with bytes = kDefaultSerialBytes
  std::string error;               // why the text is not a plan, when !plan
};

// Reads "flash:ADDR:START[:STEP]" or "eeprom:ADDR:START[:STEP]" (the memory's name in
// any case; numbers as ReadWholeNumber takes them; STEP 1 when left out, never 0).
ParsedSerialPlan ParseSerialPlan(std::string_view text);

// The byte count of "--serial-bytes": 1 to 4.
std::optional<int> ParseSerialBytes(std::string_view text);

// Whether the number can be stored in that many bytes.
bool SerialFits(std::uint64_t number, int bytes);

// Why the plan cannot be used with this image, naming the address at fault; the empty
// text when it can. Refused: a start that does not fit in the bytes, a place that runs
// past the memory the buffer's model has, FLASH words there that are neither blank
// (3FFFh) nor RETLW placeholders (34xxh), EEPROM bytes there that are not FFh.
std::string CheckSerialPlan(const SerialPlan& plan, const MemoryBuffer& image);

// A copy of the image with the number's bytes at the plan's place: FLASH words become
// RETLW (34xxh) with one byte each, EEPROM bytes take the bytes themselves. Only
// meaningful for a plan CheckSerialPlan accepted; cells outside the memory are left out.
MemoryBuffer ImageWithSerial(const MemoryBuffer& image, const SerialPlan& plan, std::uint64_t number);

// "flash:0100h" or "eeprom:0010h", for messages.
std::string SerialPlaceText(const SerialPlan& plan);

}  // namespace halvren::production
