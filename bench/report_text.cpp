#include "report_text.h"

#include <algorithm>
#include <cstdio>

namespace halvren::bench {

Spread SpreadOf(std::vector<double> values) {
  Spread s;
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  s.low = values.front();
  s.high = values.back();
  return s;
}

std::string Format(const char* format, double a, double b, double c) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

std::string SpreadText(const Spread& s, int count, const char* format) {
  if (count <= 1) return Format(format, s.median);
  return Format(format, s.median) + " (" + Format(format, s.low) + " to " + Format(format, s.high) + ", " +
         std::to_string(count) + " runs)";
}

std::string SpreadText(const std::vector<double>& values, const char* format) {
  return SpreadText(SpreadOf(values), static_cast<int>(values.size()), format);
}

}  // namespace halvren::bench
