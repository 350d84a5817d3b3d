// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What reading back only the written part of the chip saves: Program All of a small
// image on a large part followed by a whole-chip Verify (how Verify after Programming
// read back the chip before) against Program All with Verify after Programming as it is
// now. Exchanges are counted on the wire; times measured with the wire emulated at the
// rate, and projected for a USB adapter that holds every answer back.
#include <string>
#include <vector>

namespace halvren::bench {

// halvren-bench --verify-extent-row [MODEL WORDS]: the row, printed on standard output;
// PIC16(L)F1938 and 1024 words by default. The exit code 0 when every run completed.
int RunVerifyExtentRow(int argc, char** argv);

}  // namespace halvren::bench
