// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/config_fields.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "buffer/hex_text.h"
#include "platform/ascii_case.h"

namespace halvren {
namespace {

// These are the 14 bits of a configuration word; field masks and settings must stay within them.
constexpr std::int32_t kWordBits = 0x3FFF;

// Exactly four hex digits, any case; -1 otherwise.
std::int32_t anyCaseHex4(std::string_view text) { return parseHex4(AsciiUpper(text)); }

// Splits off the first space-separated word of `rest`; the rest starts after the space.
std::string_view takeWord(std::string_view& rest) {
  // With no space, the whole text is the word and rest becomes empty. Example: "FOSC 0007" gives
  // "FOSC" and leaves "0007".
  const std::size_t space = rest.find(' ');
  const std::string_view word = rest.substr(0, space);
  rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
  return word;
}

// Reads the lines in order; the first fault ends the read with its line number.
class Reader {
 public:
  explicit Reader(ConfigFieldTable& table) : table_(table) {}

  // An empty text when the line is fine, otherwise what is wrong with it.
  std::string line(std::string_view text) {
    // Blank lines and lines starting with # are skipped, but they still count toward the line
    // number of a fault.
    if (text.empty() || text.front() == '#') return {};
    // The key ends at the first colon followed by a space, so "model:X" has no key.
    const std::size_t colon = text.find(": ");
    if (colon == std::string_view::npos) return "no key";
    const std::string_view key = text.substr(0, colon);
    std::string_view rest = text.substr(colon + 2);
    if (key == "model") {
      if (rest.empty()) return "model without a name";
      table_.models.push_back({std::string(rest), {}});
      // A new model needs its own "part:" and "word:" lines before any field.
      partsF_ = partsLF_ = false;
      word_ = -1;
      fieldMask_ = 0;
      return {};
    }
    if (table_.models.empty()) return "before the first model";
    if (key == "part") {
      partsF_ = partsLF_ = false;
      // Every word must be F or LF; two blanks in a row give an empty word, which is an unknown
      // part. "part: F LF" makes the following lines apply to both parts.
      while (!rest.empty()) {
        const std::string_view part = takeWord(rest);
        if (part == "F") partsF_ = true;
        else if (part == "LF") partsLF_ = true;
        else return "unknown part";
      }
      if (!partsF_ && !partsLF_) return "no part";
      word_ = -1;
      fieldMask_ = 0;
      return {};
    }
    if (!partsF_ && !partsLF_) return "before its part";
    if (key == "word") {
      if (rest != "1" && rest != "2" && rest != "3") return "word other than 1, 2 or 3";
      // The word is stored zero-based to index the per-part word arrays.
      word_ = rest[0] - '1';
      fieldMask_ = 0;
      return {};
    }
    if (word_ < 0) return "before its word";
    if (key == "field") {
      const std::string_view name = takeWord(rest);
      // The mask is the whole remaining text, so it must be exactly four hex digits, nonzero, and
      // within 14 bits.
      const std::int32_t mask = anyCaseHex4(rest);
      if (name.empty() || mask <= 0 || (mask & ~kWordBits) != 0) return "bad field";
      forEachPart([&](std::vector<ConfigField>& fields) { fields.push_back({std::string(name), mask, {}}); });
      fieldMask_ = mask;
      return {};
    }
    if (key == "setting") {
      // fieldMask_ is reset by "model:", "part:" and "word:", so a setting must follow a field of
      // the same word.
      if (fieldMask_ == 0) return "before its field";
      const std::string_view name = takeWord(rest);
      const std::int32_t value = anyCaseHex4(takeWord(rest));
      // The value may set no bit outside its field's mask. The remaining text, spaces and all, is
      // the description and may be empty.
      if (name.empty() || value < 0 || (value & ~fieldMask_) != 0) return "bad setting";
      forEachPart([&](std::vector<ConfigField>& fields) {
        fields.back().settings.push_back({std::string(name), value, std::string(rest)});
      });
      return {};
    }
    return "unknown key";
  }

 private:
  template <typename F>
  void forEachPart(F apply) {
    ConfigFieldModel& model = table_.models.back();
    // Index 0 holds the F part and index 1 the LF part, as FindConfigFields reads them.
    if (partsF_) apply(model.parts[0][static_cast<std::size_t>(word_)]);
    if (partsLF_) apply(model.parts[1][static_cast<std::size_t>(word_)]);
  }

  ConfigFieldTable& table_;
  bool partsF_ = false;
  bool partsLF_ = false;
  int word_ = -1;
  // The mask of the field the following settings belong to: set by a "field:" line of
  // the current word, so every part the lines apply to has that field last.
  std::int32_t fieldMask_ = 0;
};

// Fields are compared in order, down to each setting's description; equal parts are written once
// under "part: F LF".
bool sameFields(const ConfigWordFields& a, const ConfigWordFields& b) {
  for (std::size_t w = 0; w < a.size(); ++w) {
    if (a[w].size() != b[w].size()) return false;
    for (std::size_t i = 0; i < a[w].size(); ++i) {
      const ConfigField& x = a[w][i];
      const ConfigField& y = b[w][i];
      if (x.name != y.name || x.mask != y.mask || x.settings.size() != y.settings.size()) return false;
      for (std::size_t s = 0; s < x.settings.size(); ++s) {
        const ConfigSetting& p = x.settings[s];
        const ConfigSetting& q = y.settings[s];
        if (p.name != q.name || p.value != q.value || p.description != q.description) return false;
      }
    }
  }
  return true;
}

void writeWords(std::ostringstream& out, const ConfigWordFields& words) {
  for (std::size_t w = 0; w < words.size(); ++w) {
    // Words 1 and 2 are always written, even without fields; word 3 is written only when it has
    // fields.
    if (w == 2 && words[w].empty()) break;
    out << "word: " << w + 1 << '\n';
    for (const ConfigField& field : words[w]) {
      out << "field: " << field.name << ' ' << hex4(field.mask) << '\n';
      for (const ConfigSetting& setting : field.settings) {
        out << "setting: " << setting.name << ' ' << hex4(setting.value) << ' ' << setting.description << '\n';
      }
    }
  }
}

}  // namespace

ConfigFieldFileResult ParseConfigFieldText(std::string_view text, ConfigFieldTable& table) {
  // The table is cleared here and again on a fault, so a damaged text never leaves part of a table
  // behind.
  table.models.clear();
  Reader reader(table);
  int number = 0;
  while (!text.empty()) {
    // Line numbers start at 1 and count every line, comments and blanks included.
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // A CR before the LF is dropped, so CR LF and LF files read alike.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string fault = reader.line(line);
    if (!fault.empty()) {
      table.models.clear();
      return {ConfigFieldFileStatus::Damaged, "line " + std::to_string(number) + ": " + fault};
    }
  }
  // A text with only comments or blank lines is Damaged as well.
  if (table.models.empty()) return {ConfigFieldFileStatus::Damaged, "no model"};
  return {ConfigFieldFileStatus::Loaded, {}};
}

ConfigFieldFileResult LoadConfigFieldFile(const std::string& programFolder, ConfigFieldTable& table) {
  table.models.clear();
  const std::string path = programFolder + kConfigFieldFileName;
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened and a read error both count as Missing, with the path as the
  // detail.
  if (!file) return {ConfigFieldFileStatus::Missing, path};
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return {ConfigFieldFileStatus::Missing, path};
  return ParseConfigFieldText(text, table);
}

std::string ConfigFieldText(const ConfigFieldTable& table) {
  std::ostringstream out;
  for (const ConfigFieldModel& model : table.models) {
    out << "model: " << model.name << '\n';
    if (sameFields(model.parts[0], model.parts[1])) {
      out << "part: F LF\n";
      writeWords(out, model.parts[0]);
    } else {
      out << "part: F\n";
      writeWords(out, model.parts[0]);
      out << "part: LF\n";
      writeWords(out, model.parts[1]);
    }
  }
  return out.str();
}

const ConfigWordFields* FindConfigFields(const ConfigFieldTable& table, std::string_view modelName, ChipPart part) {
  for (const ConfigFieldModel& model : table.models) {
    // The first model with the name wins; a later duplicate is never found.
    if (model.name == modelName) return &model.parts[part == ChipPart::F ? 0 : 1];
  }
  return nullptr;
}

const ConfigSetting* SelectedSetting(const ConfigField& field, std::int32_t word) {
  for (const ConfigSetting& setting : field.settings) {
    // This returns the first setting whose value equals the word's bits under the field mask, or
    // nullptr when none does.
    if ((word & field.mask) == setting.value) return &setting;
  }
  return nullptr;
}

std::int32_t ApplySetting(std::int32_t word, const ConfigField& field, const ConfigSetting& setting) {
  // Example: word 3FFFh, mask 0007h and value 0004h give 3FF8h | 0004h = 3FFCh; bits outside the
  // mask are kept.
  return (word & ~field.mask) | (setting.value & field.mask);
}

std::vector<std::string> DescribeConfigWord(const std::vector<ConfigField>& fields, std::int32_t word) {
  std::vector<std::string> lines;
  for (const ConfigField& field : fields) {
    const ConfigSetting* setting = SelectedSetting(field, word);
    // A value with no matching setting is shown as its masked bits in hex, followed by "no such
    // setting".
    lines.push_back(field.name + " = " +
                    (setting ? setting->name + ": " + setting->description
                             : hex4(word & field.mask) + "h: no such setting"));
  }
  return lines;
}

CodeProtection CodeProtectionOf(std::int32_t config1, bool hasEeprom) {
  constexpr std::int32_t kCpBit = 1 << 7;
  constexpr std::int32_t kCpdBit = 1 << 8;
  // Bit 7 clear means code protection and bit 8 clear means data protection, which counts only
  // when the chip has EEPROM. Example: 3F7Fh has bit 7 clear and bit 8 set, so only code is
  // protected.
  return {(config1 & kCpBit) == 0, hasEeprom && (config1 & kCpdBit) == 0};
}

std::string ConfigFieldFileWarning(const ConfigFieldFileResult& result) {
  // Missing and Loaded results give no warning.
  if (result.status != ConfigFieldFileStatus::Damaged) return {};
  return std::string(kConfigFieldFileName) + " is damaged (" + result.detail +
         "); the configuration words are shown in hex only.";
}

}  // namespace halvren
