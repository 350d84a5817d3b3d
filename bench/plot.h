// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small PNG chart of run times against the wire floor over baud rates, drawn with
// QPainter (needs the QGuiApplication): the times on top, their ratios to the floor below.
#include <string>
#include <vector>

namespace halvren::bench {

struct SweepPoint {
  double baud = 0;
  double floorSeconds = 0;
  double measuredSeconds = 0;  // the application
  double replaySeconds = 0;    // the minimal client, the same exchanges
};

// Baud rate and times logarithmic. False when the file cannot be written.
bool WriteSweepPlot(const std::string& path, const std::vector<SweepPoint>& points, const std::string& title);

}  // namespace halvren::bench
