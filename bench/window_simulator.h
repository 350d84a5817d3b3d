// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Points the bench's window at a freshly started simulator.
#include <string>
#include <vector>

#include "bench_app.h"
#include "platform/settings_store.h"
#include "sim_launcher.h"

namespace halvren::bench {

// Starts `sim` with these arguments (in place of the one it ran), maps COM `comNumber`
// to it at `baud` and has the window open it. False (with a message) when the
// simulator did not start or the port did not open.
bool PointWindowAtSimulator(sim::SimLauncher& sim, BenchApp& app, SettingsStore& settings, int comNumber,
                            const std::vector<std::string>& arguments, long baud);

}  // namespace halvren::bench
