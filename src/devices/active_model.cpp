#include "devices/active_model.h"

#include "buffer/hex_text.h"
#include "devices/number_reader.h"

namespace halvren {
namespace {

// ASCII case only: instruction names, sequences and hex digits are ASCII, and the
// result must not depend on the process locale.
std::string toLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string toUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Characters first..last (1-based, inclusive) of the text, as far as they exist.
std::string_view characters(std::string_view text, std::size_t first, std::size_t last) {
  if (first > text.size()) return {};
  return text.substr(first - 1, last - first + 1);
}

}  // namespace

InstructionList SplitInstructions(std::string_view script) {
  std::string t = toLower(script);
  if (t.empty() || t.back() != ',') t += ',';
  InstructionList list;
  std::size_t start = 0;
  while (start < t.size()) {
    const std::size_t comma = t.find(',', start);
    list.items.push_back(t.substr(start, comma - start));
    start = comma + 1;
  }
  return list;
}

bool ActivateModel(const DeviceTable& table, ActiveModel& active, MemoryBuffer& buffer) {
  if (active.index < 1 || active.index > table.count()) return false;
  const DeviceModel& m = table.model(active.index);
  active.name = m.name;
  buffer.flashSize = ReadNumber(m.flashText);
  buffer.eepromSize = ReadNumber(m.eepromText);
  const std::string erased = toUpper(m.configErasedText);
  buffer.configErased[1] = parseHex4(characters(erased, 1, 4));
  buffer.configErased[2] = parseHex4(characters(erased, 6, 9));
  const std::string sequence = toLower(m.voltageSeqText);
  if (sequence == "vddvpp") active.voltageSequence = kVddBeforeVpp;
  if (sequence == "vppvdd") active.voltageSequence = kVppBeforeVdd;
  active.programmingTime = ReadNumber(m.progTimeText);
  active.pageSize = ReadNumber(m.pageSizeText);
  active.eraseInstructions = SplitInstructions(m.eraseScript);
  active.programInstructions = SplitInstructions(m.programScript);
  active.readInstructions = SplitInstructions(m.readScript);
  active.blankCheckInstructions = SplitInstructions(m.blankCheckScript);
  active.verifyInstructions = SplitInstructions(m.verifyScript);
  return true;
}

}  // namespace halvren
