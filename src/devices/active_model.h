// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The active model as the rest of the program works with it: sizes, voltage sequence,
// timing, page size and the five scripts split into instructions.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "buffer/memory_buffer.h"
#include "devices/checksum_masks.h"
#include "devices/device_ids.h"
#include "devices/device_table.h"
#include "devices/programming_voltage.h"

namespace halvren {

// Instructions numbered from 1; item 0 exists and stays empty. Lower-case, untrimmed.
struct InstructionList {
  std::vector<std::string> items{std::string()};
  std::int32_t count() const { return static_cast<std::int32_t>(items.size()) - 1; }
};

// Splits an algorithm text at its commas after lower-casing it; a final comma is optional.
InstructionList SplitInstructions(std::string_view script);

// The programming times (ms) a model and the Options menu may set.
inline constexpr std::int32_t kMinProgrammingTimeMs = 1;
inline constexpr std::int32_t kMaxProgrammingTimeMs = 30;

enum VoltageSequence : std::int32_t { kVoltageUnset = 0, kVddBeforeVpp = 1, kVppBeforeVdd = 2 };

struct ActiveModel {
  std::int32_t index = 1;  // number of the active model, 1 to the model count
  std::string name;
  std::int32_t voltageSequence = kVoltageUnset;
  std::int32_t programmingTime = 0;  // ms; 0 when the model's progtime lies outside the range above
  std::int32_t pageSize = 0;         // FLASH words
  DeviceIds deviceIds;               // Absent: operations run without checking the chip
  ProgrammingVoltage voltage;        // "vpp:", the PIC1xF1 range when absent
  // Factory calibration the chip holds in erasable memory ("osccal:", "bandgap:"): the
  // program word with the oscillator calibration (-1: none) and the bits of the first
  // configuration word that hold the bandgap calibration (0: none).
  std::int32_t oscCalWord = -1;
  std::int32_t bandgapBits = 0;
  ChecksumMasks checksumMasks;       // the implemented configuration bits of each part
  // The configuration bits each part stores, which Verify and Blank Check compare: the
  // checksum masks less the bits a part reads as fixed values ("configstored:"), else
  // the checksum masks.
  ChecksumMasks storedBits;
  InstructionList eraseInstructions;
  InstructionList programInstructions;
  InstructionList readInstructions;
  InstructionList blankCheckInstructions;
  InstructionList verifyInstructions;
};

// Derives everything from model number active.index: the ActiveModel fields and the
// buffer's flashSize, eepromSize, configWords, configErased and memory map. Does not touch the buffer contents.
// A FLASH size that reaches the model's user IDs is taken as 0, as are the other sizes below.
// A number outside 1 to the model count changes nothing and gives false.
// A FLASH size above kMaxFlashWords or an EEPROM size above kMaxEepromBytes is taken
// as 0, like a size that is not a number: such a memory is not used, and no buffer is
// ever sized by a hand-edited number the HEX layout cannot address.
bool ActivateModel(const DeviceTable& table, ActiveModel& active, MemoryBuffer& buffer);

// The configuration words a model declares ("configwords:", 2 when absent); 0 when the
// text is neither 2 nor 3, or, for a model with its own memory map, not 1, 2 or 3.
int DeclaredConfigWords(const DeviceModel& model);

// Why the model's entry cannot be used as written (a memory map key that cannot be read
// or does not fit, a FLASH size outside 1 to kMaxFlashWords or reaching the user IDs, an EEPROM size outside 0 to kMaxEepromBytes, a programming time
// outside kMinProgrammingTimeMs to kMaxProgrammingTimeMs, a "configwords:" other than 2
// or 3, a "configerased:" without exactly that many values, a malformed
// "checksummask:"), as a message for the user; empty text when all of them fit.
std::string ModelSizeProblem(const DeviceModel& model);

}  // namespace halvren
