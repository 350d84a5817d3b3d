// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The classic part row: Program All with Verify after Programming of a full image of a
// classic 14-bit part (PIC16F877A by default: 8192 words, 256 EEPROM bytes) against the
// simulator at 56000 baud, beside the wire floor and the share of the power cycles the
// classic algorithms need in place of Reset Address.

namespace halvren::bench {

// halvren-bench --classic-row [MODEL]: the row, printed on standard output; 0 when it
// was measured.
int RunClassicRow(int argc, char** argv);

}  // namespace halvren::bench
