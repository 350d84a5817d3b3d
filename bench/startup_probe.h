// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start-up time: the bench launches itself as the application (the same start-up
// sequence as the program's main) and times the launch until the child reports its
// window shown.
#include <string>
#include <vector>

namespace halvren::bench {

// The child's side: start up as the program's main does (the same Application with its
// own engine and port), serve the window's first paints,
// print "shown" on standard output and end. Returns the exit code.
int RunStartupChild(int argc, char** argv, const std::string& programFolder);

// The parent's side: seconds from each launch of `self --startup-child` to its "shown"
// line; a launch that failed gives no entry.
std::vector<double> TimeStartups(const std::string& self, int runs);

}  // namespace halvren::bench
