// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the bench runs: a private configuration and runtime folder in /tmp, so it
// neither reads nor changes the user's settings and never meets a running copy of the
// program; and what the bench process itself used.
#include <string>

namespace halvren::bench {

// Creates the folder and points XDG_CONFIG_HOME, XDG_RUNTIME_DIR and the Qt platform
// (offscreen) at it; its path, or empty when it cannot be created.
std::string IsolateEnvironment();

// Removes a folder made by IsolateEnvironment (nothing else), saying so when it cannot.
void RemoveTree(const std::string& root);

// Peak resident set of this process in MiB (VmHWM).
double PeakResidentMiB();

}  // namespace halvren::bench
