// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/program_plan.h"

#include <algorithm>

#include "engine/instruction.h"

namespace halvren {
namespace {

// True for any of the three configuration word writes; the first such instruction marks where the
// configuration section begins.
bool writesConfig(InstructionKind kind) {
  return kind == InstructionKind::WriteConfig1 || kind == InstructionKind::WriteConfig2 ||
         kind == InstructionKind::WriteConfig3;
}

// Instructions that close a section; the last of these ahead of the first configuration write is
// where the memory part stops.
bool endsSection(InstructionKind kind) {
  return kind == InstructionKind::Loop || kind == InstructionKind::EndIfPage || kind == InstructionKind::EndIfUserIds ||
         kind == InstructionKind::CheckDeviceId;
}

}  // namespace

// One pass records the erase commands, the first device ID check, the first configuration write
// and the last section end before it. Example: checkdeviceid at 3, loop at 10, writeconfig1 at 12,
// end at 15 gives sectionEnd 10. The memory part is items 1..10 plus 15, and the configuration
// part is items 1..3 plus 11..15.
ProgramPlan PlanProgramAll(const InstructionList& program) {
  ProgramPlan plan;
  const std::int32_t n = program.count();
  std::int32_t firstConfig = 0;
  std::int32_t idCheck = 0;
  std::int32_t sectionEnd = 0;  // the last section end before the first configuration write
  for (std::int32_t i = 1; i <= n; ++i) {
    const Instruction in = RecognizeInstruction(program.items[static_cast<std::size_t>(i)]);
    if (in.kind == InstructionKind::CommandOnly) {
      // Chip Erase sets both flags, so one command can mark FLASH and EEPROM as erased.
      if (in.code == kBulkEraseProgramCommand || in.code == kChipEraseCommand) plan.erasesFlash = true;
      if (in.code == kBulkEraseDataCommand || in.code == kChipEraseCommand) plan.erasesEeprom = true;
    }
    if (in.kind == InstructionKind::CheckDeviceId && idCheck == 0) idCheck = i;
    if (firstConfig == 0 && writesConfig(in.kind)) firstConfig = i;
    // Stops moving once firstConfig is set, so a loop after the first configuration write stays
    // inside the configuration section.
    if (firstConfig == 0 && endsSection(in.kind)) sectionEnd = i;
  }
  // Nothing to split off, or a configuration write ahead of the device ID check (which
  // the check refuses in any case).
  if (firstConfig == 0 || sectionEnd == 0 || idCheck == 0 || idCheck > sectionEnd) return plan;
  const auto item = [&](std::int32_t i) { return program.items[static_cast<std::size_t>(i)]; };
  // Only an algorithm whose last item is "end" gets that "end" appended to the memory part.
  const bool closes = RecognizeInstruction(item(n)).kind == InstructionKind::End;
  for (std::int32_t i = 1; i <= sectionEnd; ++i) plan.memory.items.push_back(item(i));
  if (closes) plan.memory.items.push_back(item(n));
  for (std::int32_t i = 1; i <= idCheck; ++i) plan.config.items.push_back(item(i));
  for (std::int32_t i = sectionEnd + 1; i <= n; ++i) plan.config.items.push_back(item(i));
  plan.split = true;
  return plan;
}

std::int32_t FlashPageEnd(std::int32_t lastWord, std::int32_t pageSize) {
  if (lastWord < 0) return -1;
  if (pageSize < 1) return lastWord;
  // Widened to 64 bits so a lastWord near INT32_MAX cannot overflow before the clamp. Example:
  // lastWord 70, pageSize 32 gives 70 - 6 + 31 = 95. Any negative lastWord returns -1, and a
  // pageSize below 1 returns lastWord unchanged.
  const std::int64_t pageEnd = static_cast<std::int64_t>(lastWord) - lastWord % pageSize + pageSize - 1;
  return static_cast<std::int32_t>(std::min<std::int64_t>(pageEnd, INT32_MAX));
}

}  // namespace halvren
