// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Recognition of one script instruction text, done once per run when the starter copies
// the script, so that a step dispatches on a decoded record instead of comparing texts.
#include <cstdint>
#include <string_view>

namespace halvren {

// In the order the recognition tests are tried: the first test an instruction passes wins.
enum class InstructionKind : std::uint8_t {
  Begin, End, CalcFlash, CalcFlashPage, CalcEeprom, SetFlashLoop, SetEepromLoop, Loop,
  IfPage, EndIfPage, SetUserIdLoop, IfUserIds, EndIfUserIds,
  WriteFlash, WriteEeprom, WriteConfig1, WriteConfig2, WriteConfig3, WriteUserId,
  ReadFlash, ReadEeprom, ReadConfig1, ReadConfig2, ReadConfig3, ReadUserId, ReadTemp,
  CheckBlankFlash, CheckBlankEeprom, CheckBlankConfig1, CheckBlankConfig2, CheckBlankConfig3, CheckBlankUserId,
  CheckFlash, CheckEeprom, CheckConfig1, CheckConfig2, CheckConfig3, CheckUserId, CheckDeviceId,
  WalkOscCal, ReadOscCal, ReadBandgap, WriteOscCal, WriteBandgap,
  WriteLiteral, CommandOnly, WaitProgrammingTime, WaitMs, Unrecognized
};

struct Instruction {
  InstructionKind kind = InstructionKind::Unrecognized;
  std::int32_t code = -1;     // command code of s.. instructions; -1 when its digits are not hex
  std::int32_t literal = -1;  // data word of sXX-YYYY; -1 when its digits are not hex
  std::int32_t waitMs = 0;    // wN
};

// Decodes an instruction text (already lower-case, untrimmed).
Instruction RecognizeInstruction(std::string_view text);

}  // namespace halvren
