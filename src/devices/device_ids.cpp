// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/device_ids.h"

#include <vector>

#include "buffer/hex_text.h"
#include "devices/key_words.h"

namespace halvren {
namespace {

// The bits of the word outside the ID mask, within the 14-bit word: with mask 3FE0h, word 28A5h
// gives 28A5h & 3FFFh & 001Fh = 5; with mask 3FFFh the result is always 0.
std::int32_t revision(const DeviceIds& ids, std::int32_t word) { return word & kDeviceIdWordMask & ~ids.mask; }

}  // namespace

DeviceIds ParseDeviceIds(std::string_view text) {
  DeviceIds ids;
  ids.text = std::string(text);
  const std::vector<std::string_view> words = BlankSeparatedWords(text);
  // Blank text stays Absent; after this, every early return leaves the status Malformed.
  if (words.empty()) return ids;
  ids.status = DeviceIds::Status::Malformed;
  if (words.size() != 2 && words.size() != 3) return ids;
  // The mask starts at 3FE0h and is overwritten only when a third word is given.
  std::int32_t values[3] = {0, 0, kDeviceIdRevisionMask};
  for (std::size_t k = 0; k < words.size(); ++k) {
    // Only the first word may be "-"; a "-" in a later position fails HexWordValue and so fails
    // the parse.
    if (k == 0 && words[k] == "-") {
      values[k] = kNoPart;
      continue;
    }
    values[k] = HexWordValue(words[k]);
    if (values[k] < 0 || values[k] > kDeviceIdWordMask) return ids;
  }
  ids.f = values[0];
  ids.lf = values[1];
  ids.mask = values[2];
  // An ID with bits outside the mask could never equal a masked word, and a zero mask would turn
  // every word into an ID of 0, so both are refused.
  if (ids.mask == 0 || (ids.f != kNoPart && (ids.f & ~ids.mask) != 0) || (ids.lf & ~ids.mask) != 0) return ids;
  ids.status = DeviceIds::Status::Valid;
  return ids;
}

DeviceIds ParsePartId(std::string_view text) {
  DeviceIds ids;
  ids.text = std::string(text);
  const std::vector<std::string_view> words = BlankSeparatedWords(text);
  if (words.empty()) return ids;
  // "none" counts only on its own; NoId is not Valid, so MatchDeviceId matches no word against it.
  if (words.size() == 1 && words[0] == "none") {
    ids.status = DeviceIds::Status::NoId;
    return ids;
  }
  ids.status = DeviceIds::Status::Malformed;
  if (words.size() > 2) return ids;
  const std::int32_t id = HexWordValue(words[0]);
  const std::int32_t mask = words.size() == 2 ? HexWordValue(words[1]) : kDeviceIdRevisionMask;
  if (id < 0 || id > kDeviceIdWordMask || mask <= 0 || mask > kDeviceIdWordMask || (id & ~mask) != 0) return ids;
  ids.f = id;
  // kNoPart is -1 and a masked word is never negative, so the LF branch of MatchDeviceId never
  // fires for a part ID.
  ids.lf = kNoPart;
  ids.mask = mask;
  ids.status = DeviceIds::Status::Valid;
  return ids;
}

DeviceIds ModelDeviceIds(const DeviceModel& model) {
  // A non-empty "partid:" wins even when "deviceid:" is set too, so a Malformed partid is not
  // replaced by the deviceid.
  return model.partIdText.empty() ? ParseDeviceIds(model.deviceIdText) : ParsePartId(model.partIdText);
}

IdMatch MatchDeviceId(const DeviceIds& ids, std::int32_t word) {
  if (ids.status != DeviceIds::Status::Valid) return IdMatch::None;
  // The mask drops the revision bits and bits 14 and 15: with mask 3FE0h, 28A5h, 28A3h and E8A5h
  // all give 28A0h.
  const std::int32_t id = word & ids.mask;
  if (id == ids.f) return IdMatch::F;
  if (id == ids.lf) return IdMatch::LF;
  return IdMatch::None;
}

bool ReadsAsNoChip(std::int32_t word) {
  const std::int32_t bits = word & kDeviceIdWordMask;
  // Bits 14 and 15 are dropped first, so FFFFh counts as all ones too.
  return bits == 0 || bits == kDeviceIdWordMask;
}

ChipIdentity IdentifyChip(const DeviceTable& table, std::int32_t word) {
  // Models are tried in table order and the first match wins; a later model with the same ID is
  // reported only by ModelsSharingId.
  for (int k = 1; k <= table.count(); ++k) {
    const IdMatch match = MatchDeviceId(ModelDeviceIds(table.model(k)), word);
    if (match != IdMatch::None) return {k, match};
  }
  return {};
}

std::string ModelsSharingId(const DeviceTable& table, int first, std::int32_t word) {
  std::string names;
  for (int k = first + 1; k <= table.count(); ++k) {
    if (MatchDeviceId(ModelDeviceIds(table.model(k)), word) == IdMatch::None) continue;
    names += (names.empty() ? "" : ", ") + table.model(k).name;
  }
  return names;
}

std::string PartName(const std::string& modelName, IdMatch match) {
  // The search is case-sensitive and only the first "(L)" is replaced: in "PIC16(L)F1827" at is 5,
  // giving "PIC16" + "L" + "F1827" for LF, "PIC16F1827" otherwise.
  const std::size_t at = modelName.find("(L)");
  if (at == std::string::npos) return modelName;
  return modelName.substr(0, at) + (match == IdMatch::LF ? "L" : "") + modelName.substr(at + 3);
}

std::string FoundPartText(const std::string& modelName, const DeviceIds& ids, IdMatch match, std::int32_t word) {
  const std::string name = PartName(modelName, match);
  // A full-word mask leaves no revision bits, so no revision is shown.
  if (ids.mask == kDeviceIdWordMask) return name;
  return name + ", revision " + std::to_string(revision(ids, word));
}

std::string IdText(const DeviceIds& ids, std::int32_t word) {
  const std::string id = "device ID " + hex4h(word & ids.mask);
  if (ids.mask == kDeviceIdWordMask) return id;
  return id + ", revision " + std::to_string(revision(ids, word));
}

}  // namespace halvren
