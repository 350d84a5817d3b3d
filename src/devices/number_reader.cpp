/*
 * Reads a number from the start of a text: &H hexadecimal, &O octal, or a signed decimal with an
 * optional fraction and exponent, ignoring whatever follows it. Blanks, tabs and line feeds are
 * skipped before every character, even between digits, so "1 2" reads as 12. Text without a number
 * gives 0. ReadNumber passes the result through RoundToInt32, which rounds a half to even and
 * saturates at the 32-bit limits.
 */
#include "devices/number_reader.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace halvren {
namespace {

bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Cursor over the text that passes over blanks, tabs and line feeds.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  // take must follow peek: peek first moves pos_ past skipped characters, so take steps over the
  // character peek returned.
  char peek() {
    while (pos_ < text_.size() && isSkipped(text_[pos_])) ++pos_;
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  void take() { ++pos_; }
  std::size_t position() { peek(); return pos_; }
  void rewind(std::size_t pos) { pos_ = pos; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int digitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  // A digit at or above the base ends the number, so '8' stops an octal number.
  return v < base ? v : -1;
}

double readRadix(Reader& r, int base) {
  double value = 0;
  for (int d = digitValue(r.peek(), base); d >= 0; d = digitValue(r.peek(), base)) {
    value = value * base + d;
    r.take();
  }
  return value;
}

}  // namespace

double ReadNumberExact(std::string_view text) {
  Reader r(text);
  // A hexadecimal or octal number has no sign; "&" followed by anything else, or by no digits,
  // gives 0.
  if (r.peek() == '&') {
    r.take();
    const char kind = r.peek();
    if (kind == 'h' || kind == 'H') { r.take(); return readRadix(r, 16); }
    if (kind == 'o' || kind == 'O') { r.take(); return readRadix(r, 8); }
    return 0;
  }
  std::string number;
  if (r.peek() == '+' || r.peek() == '-') { number += r.peek(); r.take(); }
  bool anyDigit = false;
  while (isDigit(r.peek())) { number += r.peek(); r.take(); anyDigit = true; }
  if (r.peek() == '.') {
    number += '.';
    r.take();
    while (isDigit(r.peek())) { number += r.peek(); r.take(); anyDigit = true; }
  }
  if (!anyDigit) return 0;
  if (r.peek() == 'e' || r.peek() == 'E') {
    // position peeks first, so mark is the 'e' itself; "1e" or "1e+" without digits rewinds there
    // and reads as 1.
    const std::size_t mark = r.position();
    std::string exponent = "e";
    r.take();
    if (r.peek() == '+' || r.peek() == '-') { exponent += r.peek(); r.take(); }
    bool expDigit = false;
    while (isDigit(r.peek())) { exponent += r.peek(); r.take(); expDigit = true; }
    if (expDigit) number += exponent;
    else r.rewind(mark);
  }
  const double value = std::strtod(number.c_str(), nullptr);
  // Out-of-range decimals such as "1e400" come out as plus or minus HUGE_VAL.
  return std::isfinite(value) ? value : (value < 0 ? -HUGE_VAL : HUGE_VAL);
}

std::int32_t RoundToInt32(double value) {
  constexpr double kMin = std::numeric_limits<std::int32_t>::min();
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  if (std::isnan(value)) return 0;
  const double rounded = std::nearbyint(value);  // the default mode rounds a half to even
  // The rounded double is compared with the limits before the cast: 1e10 gives 2147483647, 2.5
  // gives 2 and 3.5 gives 4.
  if (rounded <= kMin) return std::numeric_limits<std::int32_t>::min();
  if (rounded >= kMax) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(rounded);
}

std::int32_t ReadNumber(std::string_view text) { return RoundToInt32(ReadNumberExact(text)); }

}  // namespace halvren
