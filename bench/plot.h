#pragma once
// A small PNG chart of measured run time against the wire floor over baud rates,
// drawn with QPainter (needs the QGuiApplication).
#include <string>
#include <vector>

namespace halvren::bench {

struct SweepPoint {
  double baud = 0;
  double floorSeconds = 0;
  double measuredSeconds = 0;
};

// Both axes logarithmic. False when the file cannot be written.
bool WriteSweepPlot(const std::string& path, const std::vector<SweepPoint>& points, const std::string& title);

}  // namespace halvren::bench
