// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding a model of the device database by the name a user types.
#include <string_view>

#include "devices/device_ids.h"
#include "devices/device_table.h"

namespace halvren {

// The number (1-based) of the first model whose name matches `typed`, 0 when none does.
// Case does not count. A database name that covers both voltage ranges with "(L)", such
// as "PIC16(L)F1827", is matched as written and by each part it stands for:
// "PIC16F1827" and "PIC16LF1827".
int FindModelNumber(const DeviceTable& table, std::string_view typed);

// The part a typed name stands for: LF for the LF part's own name ("PIC16LF1827"), else
// the model's default part (F, or LF on a model without an F part).
IdMatch TypedPart(const DeviceModel& model, std::string_view typed);

}  // namespace halvren
