// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What Program All learns from its algorithm's instructions before it starts: whether it
// bulk-erases program and data memory (so that Verify after Programming may stop reading
// where the image's data ends), and where its configuration words are written (so that
// the memory can be verified before they switch code or data protection on).
#include <cstdint>

#include "devices/active_model.h"

namespace halvren {

// ICSP commands that erase a whole memory. The PIC12F1xxx/PIC16F1xxx parts and the
// classic 14-bit parts share these codes (Microchip's programming guides).
constexpr std::int32_t kBulkEraseProgramCommand = 0x09;
constexpr std::int32_t kBulkEraseDataCommand = 0x0B;
constexpr std::int32_t kChipEraseCommand = 0x1F;  // program and data memory at once

struct ProgramPlan {
  bool erasesFlash = false;   // the algorithm sends Bulk Erase Program Memory or Chip Erase
  bool erasesEeprom = false;  // the algorithm sends Bulk Erase Data Memory or Chip Erase
  // Without configuration word writes, or when they cannot be told apart from the rest,
  // the algorithm runs whole and both lists stay empty.
  bool split = false;
  // The memory part: everything before the configuration section, then the closing "end".
  InstructionList memory;
  // The configuration part: the entry up to the device ID check, then the configuration
  // section: what follows the last "loop", "endifpage", "endifuserids" or "checkdeviceid"
  // before the first configuration word write, to the end of the algorithm.
  InstructionList config;
};

ProgramPlan PlanProgramAll(const InstructionList& program);

// The last FLASH index a page-wise write of words 0..lastWord covers: the end of the page
// that holds lastWord; -1 when lastWord is -1 (no word to write).
std::int32_t FlashPageEnd(std::int32_t lastWord, std::int32_t pageSize);

}  // namespace halvren
