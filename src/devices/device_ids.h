// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The device ID a chip reports at 8006h, and the "deviceid:" text that gives a model's
// IDs: the F part's, then the LF part's, and optionally the mask that keeps the ID
// bits (3FE0h when omitted: DEV<8:0> above a five-bit revision; 3FFFh for the parts
// whose whole word is the ID and whose revision sits at 8005h).
#include <cstdint>
#include <string>
#include <string_view>

#include "devices/device_table.h"

namespace halvren {

inline constexpr std::int32_t kDeviceIdRevisionMask = 0x3FE0;
inline constexpr std::int32_t kDeviceIdWordMask = 0x3FFF;
// The F ID of a model that has only an LF part ("deviceid: - 2C20"): no word matches it.
inline constexpr std::int32_t kNoPart = -1;

struct DeviceIds {
  // NoId: "partid: none", a part that has no device ID (PIC16F84, PIC16F83): the
  // chip can be refused when it reads as an empty socket, never identified.
  enum class Status { Absent, Valid, Malformed, NoId };
  Status status = Status::Absent;
  std::string text;  // the "deviceid:" text as written
  std::int32_t f = 0;
  std::int32_t lf = 0;
  std::int32_t mask = kDeviceIdRevisionMask;
};

// Blank text is Absent; two or three hexadecimal numbers of up to 3FFFh, separated by
// blanks, the first of which may be "-" for a model without an F part, are Valid (IDs with bits outside the mask are Malformed too); anything else
// is Malformed.
DeviceIds ParseDeviceIds(std::string_view text);

// "partid: <ID> [<mask>]" of a model that is one part (the classic 14-bit parts): the
// part's ID, kept as the F ID with no LF part, and the mask (3FE0h when omitted; 3FF0h
// for the parts with four revision bits). "none": a part without a device ID (NoId).
// Blank text is Absent; anything else Malformed.
DeviceIds ParsePartId(std::string_view text);

// A model's IDs: its "partid:" when it has one, else its "deviceid:".
DeviceIds ModelDeviceIds(const DeviceModel& model);

enum class IdMatch { None, F, LF };

// Whether a word read at 8006h (upper two bits ignored) is the model's F or LF ID.
IdMatch MatchDeviceId(const DeviceIds& ids, std::int32_t word);

// The part a model stands for until a chip has been identified: F, or LF on a model
// without an F part.
inline IdMatch DefaultPart(const DeviceIds& ids) {
  return ids.status == DeviceIds::Status::Valid && ids.f == kNoPart ? IdMatch::LF : IdMatch::F;
}

// An empty socket, a chip without contact or without programming voltage reads all
// ones or all zeros.
bool ReadsAsNoChip(std::int32_t word);

// The first model of the table whose IDs the word matches; model 0 when none does.
struct ChipIdentity {
  int model = 0;
  IdMatch match = IdMatch::None;
};
ChipIdentity IdentifyChip(const DeviceTable& table, std::int32_t word);

// The other models of the table, after `first`, whose IDs the word matches too (PIC16F636
// and PIC16F639 report the same ID): their names, "" when none does.
std::string ModelsSharingId(const DeviceTable& table, int first, std::int32_t word);

// The part's own name from its model name: "PIC16(L)F1827" gives "PIC16F1827" or
// "PIC16LF1827"; a name without "(L)" stays as it is.
std::string PartName(const std::string& modelName, IdMatch match);

// What was found, for the user: "PIC16LF1827, revision 5", or the part name alone
// when the model's IDs take the whole word.
std::string FoundPartText(const std::string& modelName, const DeviceIds& ids, IdMatch match, std::int32_t word);

// "device ID 28A0h, revision 5", or "device ID 3024h" when the IDs take the whole word.
std::string IdText(const DeviceIds& ids, std::int32_t word);

}  // namespace halvren
