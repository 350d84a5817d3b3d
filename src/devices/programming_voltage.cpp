// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/programming_voltage.h"

#include <map>
#include <vector>

#include "devices/key_words.h"

namespace halvren {
namespace {

constexpr std::int32_t kHighestTenths = 200;  // 20 V: no programmer here gives more
constexpr std::size_t kNamesShown = 4;

// "12", "12.0" or "12.5" as tenths of a volt; -1 for anything else.
std::int32_t tenthsOf(std::string_view text) {
  // One or two whole digits, then optionally a point and exactly one digit: "8" gives 80 and
  // "12.5" gives 125, while "123", "12." and "12.50" give -1.
  std::int32_t whole = 0;
  std::size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) whole = whole * 10 + (text[i] - '0');
  if (i == 0 || i > 2) return -1;
  std::int32_t tenth = 0;
  if (i < text.size()) {
    if (text[i] != '.' || i + 2 != text.size() || text[i + 1] < '0' || text[i + 1] > '9') return -1;
    tenth = text[i + 1] - '0';
  }
  return whole * 10 + tenth;
}

}  // namespace

VoltageReading ReadProgrammingVoltage(std::string_view text) {
  VoltageReading reading;
  const std::vector<std::string_view> words = BlankSeparatedWords(text);
  // Blank text is valid and keeps the default 8.0-9.0 V range set to 8.5 V; any other text is
  // invalid until every check has passed.
  if (words.empty()) return reading;
  reading.valid = false;
  if (words.size() != 3) return reading;
  const std::int32_t low = tenthsOf(words[0]), high = tenthsOf(words[1]), set = tenthsOf(words[2]);
  // A -1 from any word fails here: low < 0 directly, and a -1 high or setting breaks low <= set <=
  // high, since low is at least 0. "10 13.5 12" gives 100, 135 and 120.
  if (low < 0 || high > kHighestTenths || low > set || set > high) return reading;
  reading.voltage = {low, high, set};
  reading.valid = true;
  return reading;
}

std::string VoltsText(std::int32_t tenths) {
  // Whole volts and one tenth digit: 125 gives "12.5 V".
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " V";
}

std::string VoltageRange(const ProgrammingVoltage& v) {
  // Only the maximum carries the unit: 100 and 135 give "10.0-13.5 V".
  return std::to_string(v.minTenths / 10) + "." + std::to_string(v.minTenths % 10) + "-" + VoltsText(v.maxTenths);
}

std::string VoltageSummary(const ProgrammingVoltage& v) {
  return "Vpp " + VoltageRange(v) + ", set " + VoltsText(v.setTenths);
}

std::string VoltageChangeNotice(const DeviceTable& table, const DeviceModel& previous, const DeviceModel& next) {
  const VoltageReading before = ReadProgrammingVoltage(previous.vppText);
  const VoltageReading after = ReadProgrammingVoltage(next.vppText);
  // No notice when next's text is invalid or the setting is unchanged; a model without "vpp:"
  // counts with its default 8.5 V.
  if (!after.valid || (before.valid && before.voltage.setTenths == after.voltage.setTenths)) return {};
  const std::int32_t set = after.voltage.setTenths;
  // The models this setting would overstress, grouped by the highest voltage they take.
  std::map<std::int32_t, std::vector<std::string>> damaged;
  // Every model of the table is checked; next is never listed, since its maximum is at least its
  // setting.
  for (const DeviceModel& m : table.models) {
    const VoltageReading r = ReadProgrammingVoltage(m.vppText);
    if (r.valid && r.voltage.maxTenths < set) damaged[r.voltage.maxTenths].push_back(m.name);
  }
  std::string text = next.name + " needs a programming voltage of " + VoltsText(set) + " (its range is " +
                     VoltageRange(after.voltage) + ")" +
                     (before.valid ? ", not the " + VoltsText(before.voltage.setTenths) + " of " + previous.name : "") +
                     ".\r\nBefore the next operation, switch Test Vpp on, set the programmer's Vpp to " + VoltsText(set) +
                     " and switch Test Vpp off again.";
  // The map is ordered by limit, so the group with the lowest rating comes first, one line each
  // after CR LF.
  for (const auto& [limit, names] : damaged) {
    text += "\r\n" + VoltsText(set) + " damages the chips rated up to " + VoltsText(limit) + ": ";
    for (std::size_t k = 0; k < names.size() && k < kNamesShown; ++k) text += (k > 0 ? ", " : "") + names[k];
    // Only the first four names are listed: six names give four and "and 2 more".
    if (names.size() > kNamesShown) text += " and " + std::to_string(names.size() - kNamesShown) + " more";
    text += ". Set the voltage back before programming one of them.";
  }
  return text;
}

}  // namespace halvren
