// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line's words where the window points at a control: what to type instead.
#include <string>

namespace halvren::cli {

// Said after a wrong chip was refused: the -m argument for the chip in the socket (its F or
// LF part, such as "PIC16LF1827", which a shell takes unquoted; without a part, the model's
// name without its "(L)"), and how to find it out. Starts with a space.
std::string SelectModelAdvice(const std::string& model, const std::string& part);

}  // namespace halvren::cli
