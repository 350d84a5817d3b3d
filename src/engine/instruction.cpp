// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/instruction.h"

#include <string>

#include "buffer/hex_text.h"
#include "platform/number_reader.h"
#include "platform/ascii_case.h"

namespace halvren {
namespace {

// Characters at 0-based [first, first + count) as far as they exist, upper-cased.
std::string upperPart(std::string_view text, std::size_t first, std::size_t count) {
  // substr would throw when first lies past the end, so such a start gives an empty part; a count
  // running past the end is cut short by substr.
  return AsciiUpper(first < text.size() ? text.substr(first, count) : std::string_view());
}

// Takes the two characters at first as one hex byte, e.g. "s0a-flash" from 1 gives "0A".
std::int32_t hexCode(std::string_view text, std::size_t first) { return parseHex2(upperPart(text, first, 2)); }

bool writeSuffix(std::string_view text, std::string_view suffix) {
  // An empty text fails before front() is read; both the leading 's' and the suffix must match.
  return !text.empty() && text.front() == 's' && text.ends_with(suffix);
}

}  // namespace

Instruction RecognizeInstruction(std::string_view t) {
  using K = InstructionKind;
  Instruction in;
  // Both helpers set the kind on the shared record and return a copy, so a field filled before the
  // call, such as literal, is kept.
  const auto is = [&](K kind) { in.kind = kind; return in; };
  const auto withCode = [&](K kind, std::size_t first) {
    in.kind = kind;
    in.code = hexCode(t, first);
    return in;
  };

  // Exact comparisons: the text is untrimmed, so a surrounding space makes every exact test fail
  // and the text falls through to later tests.
  if (t == "begin") return is(K::Begin);
  if (t == "end") return is(K::End);
  if (t == "calcflash") return is(K::CalcFlash);
  if (t == "calcflashpage") return is(K::CalcFlashPage);
  if (t == "calceeprom") return is(K::CalcEeprom);
  if (t == "setflashloop") return is(K::SetFlashLoop);
  if (t == "seteepromloop") return is(K::SetEepromLoop);
  if (t == "loop") return is(K::Loop);
  if (t == "ifpage") return is(K::IfPage);
  if (t == "endifpage") return is(K::EndIfPage);
  if (t == "setuseridloop") return is(K::SetUserIdLoop);
  if (t == "ifuserids") return is(K::IfUserIds);
  if (t == "endifuserids") return is(K::EndIfUserIds);
  if (writeSuffix(t, "-flash")) return withCode(K::WriteFlash, 1);
  if (writeSuffix(t, "-eeprom")) return withCode(K::WriteEeprom, 1);
  if (writeSuffix(t, "-config1")) return withCode(K::WriteConfig1, 1);
  if (writeSuffix(t, "-config2")) return withCode(K::WriteConfig2, 1);
  if (writeSuffix(t, "-config3")) return withCode(K::WriteConfig3, 1);
  if (writeSuffix(t, "-userid")) return withCode(K::WriteUserId, 1);
  // The code's digits start right after "=s", so each offset is the prefix length, e.g. 7 for
  // "flash=s".
  if (t.starts_with("flash=s")) return withCode(K::ReadFlash, 7);
  if (t.starts_with("eeprom=s")) return withCode(K::ReadEeprom, 8);
  if (t.starts_with("config1=s")) return withCode(K::ReadConfig1, 9);
  if (t.starts_with("config2=s")) return withCode(K::ReadConfig2, 9);
  if (t.starts_with("config3=s")) return withCode(K::ReadConfig3, 9);
  if (t.starts_with("userid=s")) return withCode(K::ReadUserId, 8);
  if (t.starts_with("temp=s")) return withCode(K::ReadTemp, 6);
  if (t == "checkblankflash") return is(K::CheckBlankFlash);
  if (t == "checkblankeeprom") return is(K::CheckBlankEeprom);
  if (t == "checkblankconfig1") return is(K::CheckBlankConfig1);
  if (t == "checkblankconfig2") return is(K::CheckBlankConfig2);
  if (t == "checkblankconfig3") return is(K::CheckBlankConfig3);
  if (t == "checkblankuserid") return is(K::CheckBlankUserId);
  if (t == "checkflash") return is(K::CheckFlash);
  if (t == "checkeeprom") return is(K::CheckEeprom);
  if (t == "checkconfig1") return is(K::CheckConfig1);
  if (t == "checkconfig2") return is(K::CheckConfig2);
  if (t == "checkconfig3") return is(K::CheckConfig3);
  if (t == "checkuserid") return is(K::CheckUserId);
  if (t == "checkdeviceid") return is(K::CheckDeviceId);
  if (t == "walkosccal") return is(K::WalkOscCal);
  if (t.starts_with("osccal=s")) return withCode(K::ReadOscCal, 8);
  if (t.starts_with("bandgap=s")) return withCode(K::ReadBandgap, 9);
  if (writeSuffix(t, "-osccal")) return withCode(K::WriteOscCal, 1);
  if (writeSuffix(t, "-bandgap")) return withCode(K::WriteBandgap, 1);
  // e.g. "s02-3fff": the code comes from characters 1-2 ("02") and the data word from 4-7
  // ("3FFF"); the write-suffix tests above run first.
  if (t.size() == 8 && t[0] == 's' && t[3] == '-') {
    in.literal = parseHex4(upperPart(t, 4, 4));
    return withCode(K::WriteLiteral, 1);
  }
  // Three characters starting with 's': a command code alone, with no data word.
  if (t.size() == 3 && t[0] == 's') return withCode(K::CommandOnly, 1);
  // Tested before the general 'w' form, which would otherwise take "wprog" and read "prog" as its
  // number.
  if (t == "wprog") return is(K::WaitProgrammingTime);
  if (!t.empty() && t[0] == 'w') {
    // The number follows the 'w', e.g. "w20" reads "20".
    in.waitMs = ReadNumber(t.substr(1));
    return is(K::WaitMs);
  }
  // Anything else, including an empty text, is left for the step to reject.
  return is(K::Unrecognized);
}

}  // namespace halvren
