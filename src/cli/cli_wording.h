// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace halvren::cli {

// A message of the engine as the command line prints it: where the window's text names a
// menu item or a button, the command line says what to type instead, and a finished run's
// status ends with a full stop rather than the window's "...". Other text is unchanged.
std::string CommandLineWording(const std::string& text);

}  // namespace halvren::cli
