// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/model_lookup.h"

#include <string>

#include "platform/ascii_case.h"

namespace halvren {
namespace {

// typed arrives lower-cased by the caller. "pic16(l)f1827" matches itself, "pic16f1827" and
// "pic16lf1827"; only the first "(l)" is considered.
bool nameMatches(const std::string& databaseName, const std::string& typed) {
  const std::string name = AsciiLower(databaseName);
  if (name == typed) return true;
  const std::size_t both = name.find("(l)");
  if (both == std::string::npos) return false;
  const std::string before = name.substr(0, both);
  const std::string after = name.substr(both + 3);
  return typed == before + after || typed == before + "l" + after;
}

}  // namespace

int FindModelNumber(const DeviceTable& table, std::string_view typed) {
  const std::string wanted = AsciiLower(typed);
  if (wanted.empty()) return 0;
  for (int number = 1; number <= table.count(); ++number) {
    if (nameMatches(table.model(number).name, wanted)) return number;
  }
  return 0;
}

IdMatch TypedPart(const DeviceModel& model, std::string_view typed) {
  const std::string lf = AsciiLower(PartName(model.name, IdMatch::LF));
  // PartName replaces only an upper-case "(L)", so a name without one gives lf equal to the name
  // and the LF test is skipped; otherwise a typed "pic16lf1827" selects LF.
  if (lf != AsciiLower(model.name) && AsciiLower(typed) == lf) return IdMatch::LF;
  return DefaultPart(ModelDeviceIds(model));
}

}  // namespace halvren
