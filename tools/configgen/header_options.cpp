// SPDX-License-Identifier: GPL-3.0-or-later
#include "header_options.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <vector>

#include "devices/active_model.h"

namespace halvren::configgen {
namespace {

// Configuration words hold 14 bits. Settings' values are masked with this before twins are
// compared and masks are built, so the upper bits of an H'FFF8'-style value never matter.
constexpr std::int32_t kWordBits = 0x3FFF;

// One setting line of a header: the name with its leading underscore, the parsed hex value, and
// the text after ';', or empty when there is none.
struct Equate {
  std::string name;  // "_FOSC_LP"
  std::int32_t value = 0;
  std::string description;
};

// Strips surrounding whitespace, including a '\r' left by CRLF line ends; the cast keeps
// std::isspace defined for bytes above 127.
std::string_view trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// "_FOSC_LP EQU H'FFF8' ; LP Oscillator, ..." into an equate; false when it is not one.
bool readEquate(std::string_view line, Equate& equate) {
  // The name runs to the first space or tab. Testing for npos first guarantees the line is
  // non-empty before front() is read.
  const std::size_t nameEnd = line.find_first_of(" \t");
  if (nameEnd == std::string_view::npos || line.front() != '_') return false;
  equate.name = std::string(line.substr(0, nameEnd));
  std::string_view rest = trim(line.substr(nameEnd));
  if (rest.substr(0, 3) != "EQU") return false;
  rest = trim(rest.substr(3));
  if (rest.substr(0, 2) != "H'") return false;
  const std::size_t close = rest.find('\'', 2);
  if (close == std::string_view::npos || close == 2) return false;
  equate.value = 0;
  for (const char c : rest.substr(2, close - 2)) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    // c | 0x20 lowercases A-F, and masking at each step keeps only the last four digits: H'FFF8'
    // builds Fh, FFh, FFFh, then FFF8h.
    equate.value = (equate.value * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10)) & 0xFFFF;
  }
  rest = trim(rest.substr(close + 1));
  // Trailing text that does not start with ';' is accepted but gives no description.
  equate.description = rest.empty() || rest.front() != ';' ? std::string() : std::string(trim(rest.substr(1)));
  return true;
}

// The field name a group's settings share: "_FOSC_LP", "_FOSC_XT" give FOSC. Empty when
// they share none that ends at an underscore.
std::string sharedFieldName(const std::vector<Equate>& group) {
  // Cuts the first name to the prefix it shares with every other name, then back to its last
  // underscore: _FOSC_LP and _FOSC_XT share _FOSC_ and keep it whole. Callers pass only non-empty
  // groups, as front() requires.
  std::string shared = group.front().name;
  for (const Equate& e : group) {
    std::size_t n = 0;
    while (n < shared.size() && n < e.name.size() && shared[n] == e.name[n]) ++n;
    shared.resize(n);
  }
  const std::size_t underscore = shared.rfind('_');
  // An underscore at 0 is the leading one, so the names share nothing after it.
  if (underscore == std::string::npos || underscore == 0) return {};
  return shared.substr(0, underscore + 1);
}

// The classic parts' headers give most settings twice, under the field's name and under
// an older one (_FOSC_LP and _LP_OSC, _BOREN_OFF and _BODEN_OFF), some even twice under
// the same name. The field is the name most of them start with ("_FOSC_"; the first of
// equals); a setting under another name is left out when the field has one of the same
// value, and a name met again is left out. Empty when a setting under another name has
// no such twin: two fields run together, not one field with older names.
std::vector<Equate> withoutOlderNames(const std::vector<Equate>& group) {
  // Everything up to the second underscore: _LP_OSC gives _LP_, and a name with only the leading
  // underscore gives empty.
  const auto fieldOf = [](const std::string& name) {
    const std::size_t underscore = name.find('_', 1);
    return underscore == std::string::npos ? std::string() : name.substr(0, underscore + 1);
  };
  std::string field;
  std::size_t most = 0;
  for (const Equate& e : group) {
    const std::string candidate = fieldOf(e.name);
    std::size_t count = 0;
    for (const Equate& other : group) count += other.name.rfind(candidate, 0) == 0 ? 1 : 0;
    // Strict > keeps the first of equally common prefixes. For _FOSC_LP, _LP_OSC, _FOSC_XT the
    // counts are 2, 1 and 2, so _FOSC_ wins.
    if (!candidate.empty() && count > most) {
      field = candidate;
      most = count;
    }
  }
  if (field.empty()) return {};
  std::vector<Equate> kept;
  for (const Equate& e : group) {
    // A name outside the field needs a field setting with the same 14 bits; otherwise the whole
    // group is rejected.
    if (e.name.rfind(field, 0) != 0) {
      bool twin = false;
      for (const Equate& other : group) {
        twin = twin || (other.name.rfind(field, 0) == 0 && (other.value & kWordBits) == (e.value & kWordBits));
      }
      if (!twin) return {};
      continue;
    }
    bool again = false;
    for (const Equate& k : kept) again = again || k.name == e.name;
    if (!again) kept.push_back(e);
  }
  return kept;
}

// One group of settings into a field of `fields`.
bool addField(std::vector<Equate> group, std::vector<ConfigField>& fields, std::string& error) {
  // group is taken by value so it can be replaced by the filtered settings below.
  std::string shared = sharedFieldName(group);
  if (shared.empty()) {
    const std::vector<Equate> kept = withoutOlderNames(group);
    if (!kept.empty()) shared = sharedFieldName(kept);
    if (shared.empty()) {
      error = "settings without a common field name at " + group.front().name;
      return false;
    }
    group = kept;
  }
  // shared always ends in its underscore, so the field name lies between the two underscores:
  // _FOSC_ gives FOSC.
  const std::size_t underscore = shared.size() - 1;
  ConfigField field;
  field.name = shared.substr(1, underscore - 1);
  // Each setting is an AND-mask, so the bits it clears belong to its field: ~FFF8h & 3FFFh is
  // 0007h.
  for (const Equate& e : group) field.mask |= ~e.value & kWordBits;
  if (field.mask == 0) {
    error = "field " + field.name + " changes no bit";
    return false;
  }
  for (const ConfigField& other : fields) {
    // Fields of one configuration word must have distinct names and disjoint bits.
    if (other.name == field.name || (other.mask & field.mask) != 0) {
      error = "field " + field.name + " overlaps " + other.name;
      return false;
    }
  }
  for (const Equate& e : group) {
    // The setting's name is what follows the field prefix (LP), and its value keeps only the
    // field's bits: FFF8h & 0007h gives 0.
    field.settings.push_back({e.name.substr(underscore + 1), e.value & field.mask, e.description});
  }
  fields.push_back(std::move(field));
  return true;
}

bool readFile(const std::string& path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  // Binary mode keeps the bytes as they are. The result is false when the file cannot be opened or
  // the stream reports badbit.
  text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

}  // namespace

std::string HeaderFileName(std::string_view modelName, ChipPart part) {
  std::string name;
  for (const char c : modelName) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name.compare(0, 3, "pic") == 0) name.erase(0, 3);
  const std::size_t optional = name.find("(l)");
  if (optional != std::string::npos) name.replace(optional, 3, part == ChipPart::LF ? "l" : "");
  return "p" + name + ".inc";
}

bool ParseHeaderOptions(std::string_view header, ConfigWordFields& words, std::string& error, int* sections) {
  words = {};
  int word = -1;  // the section being read: 0, 1 or 2, -1 outside them
  int found = 0;
  std::vector<Equate> group;
  // Flushes the pending group into the current word's fields; every caller first ensures word is 0
  // to 2. The group is cleared whether or not addField succeeds.
  const auto endGroup = [&]() {
    if (group.empty()) return true;
    const bool added = addField(group, words[static_cast<std::size_t>(word)], error);
    group.clear();
    return added;
  };
  while (!header.empty()) {
    const std::size_t end = header.find('\n');
    const std::string_view line = trim(header.substr(0, end));
    header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
    // A dashed heading ends the previous section's last group. Any heading other than the three
    // options sections sets word to -1, so the lines after it are skipped.
    if (line.substr(0, 6) == ";-----") {
      if (word >= 0 && !endGroup()) return false;
      // "CONFIG Options" on the classic parts with one configuration word.
      word = line.find("CONFIG1 Options") != std::string_view::npos || line.find("CONFIG Options") != std::string_view::npos
                 ? 0
             : line.find("CONFIG2 Options") != std::string_view::npos ? 1
             : line.find("CONFIG3 Options") != std::string_view::npos ? 2
                                                                        : -1;
      // A section that is present but empty still counts: CONFIG1 with an empty CONFIG2 gives 2,
      // and a word of -1 adds 0.
      found = std::max(found, word + 1);
      continue;
    }
    // Comment lines inside a section do not split groups; blank lines do.
    if (word < 0 || (!line.empty() && line.front() == ';')) continue;
    if (line.empty()) {
      if (!endGroup()) return false;
      continue;
    }
    // The classic headers also give some settings under names without the leading
    // underscore (DATA_CP_ON beside _CPD_ON): older names, left out.
    if (line.front() != '_' && line.find(" EQU ") != std::string_view::npos) continue;
    Equate equate;
    if (!readEquate(line, equate)) {
      error = "unreadable line: " + std::string(line);
      return false;
    }
    group.push_back(std::move(equate));
  }
  // The text may end inside a section, with its last group still pending.
  if (word >= 0 && !endGroup()) return false;
  if (words[0].empty()) {
    error = "no CONFIG1 (or CONFIG) options";
    return false;
  }
  if (sections) *sections = found;
  return true;
}

bool GenerateConfigFields(const DeviceTable& devices, const std::string& headerFolder, ConfigFieldTable& table,
                          std::string& error) {
  // The table is cleared first; models already appended stay in it when a later model fails.
  table.models.clear();
  for (const DeviceModel& device : devices.models) {
    const std::string paths[2] = {headerFolder + HeaderFileName(device.name, ChipPart::F),
                                  headerFolder + HeaderFileName(device.name, ChipPart::LF)};
    std::string headers[2];
    const bool found[2] = {readFile(paths[0], headers[0]), readFile(paths[1], headers[1])};
    // Only a model with neither header is skipped; a model with exactly one readable header fails
    // in the loop below.
    if (!found[0] && !found[1]) continue;
    ConfigFieldModel model;
    model.name = device.name;
    for (std::size_t k = 0; k < 2; ++k) {
      if (!found[k]) {
        error = "cannot read " + paths[k];
        return false;
      }
      ConfigWordFields& words = model.parts[k];
      int inHeader = 0;
      if (!ParseHeaderOptions(headers[k], words, error, &inHeader)) {
        error = paths[k] + ": " + error;
        return false;
      }
      // A successful parse always found a CONFIG1 or CONFIG section, so inHeader is at least 1
      // here.
      const int declared = DeclaredConfigWords(device);
      if (inHeader != declared) {
        // For example, a header with only CONFIG1 for a model declaring two words has inHeader 1
        // and gets "no CONFIG2 options for".
        const char* said = inHeader == 3                    ? "CONFIG3 options for "
                           : inHeader == 2 && declared == 3 ? "no CONFIG3 options for "
                           : inHeader == 2                  ? "CONFIG2 options for "
                                                            : "no CONFIG2 options for ";
        error = paths[k] + ": " + said + device.name + ", which declares " + std::to_string(declared) +
                " configuration words";
        return false;
      }
    }
    table.models.push_back(std::move(model));
  }
  return true;
}

std::string GeneratedFileText(const ConfigFieldTable& table) {
  // The fixed comment lines come before ConfigFieldText's rendering of the table.
  return "# The configuration word fields of every model of halvrendevices.txt, for both its F and\n"
         "# LF part, made by tools/configgen from gputils' processor headers (their CONFIG1,\n"
         "# CONFIG2 and CONFIG3 Options sections); models gputils has no header for are not\n"
         "# listed. Generated: run the generator rather than edit by hand.\n"
         "# The field names and setting descriptions are those headers' text (Microchip's, as\n"
         "# gputils carries it), GPL-2.0-or-later as Debian ships gputils; the file is part of\n"
         "# Tarvane Halvren under GPL-3.0-or-later, which that licence allows.\n" +
         ConfigFieldText(table);
}

}  // namespace halvren::configgen
