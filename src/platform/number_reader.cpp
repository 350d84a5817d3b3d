// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/number_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace halvren {
namespace {

bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Cursor over the text that passes over blanks, tabs and line feeds wherever they stand.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  char peek() {
    while (pos_ < text_.size() && isSkipped(text_[pos_])) ++pos_;
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  void take() { ++pos_; }
  std::size_t position() {
    peek();
    return pos_;
  }
  void rewind(std::size_t pos) { pos_ = pos; }
  std::string takeDigits() {
    std::string digits;
    while (isDigit(peek())) {
      digits += text_[pos_];
      take();
    }
    return digits;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

int digitValue(char c, int base) {
  int v = base;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

// Digits of the given base; a long run overflows to infinity, never to undefined values.
double readRadix(Reader& r, int base) {
  double value = 0;
  for (int d = digitValue(r.peek(), base); d >= 0; d = digitValue(r.peek(), base)) {
    value = value * base + d;
    r.take();
  }
  return value;
}

// Whether a decimal number too large or too small for a double is large: the power of
// ten of its leading digit is positive. The exponent is added up saturating.
bool isHuge(const std::string& whole, const std::string& fraction, const std::string& exponentDigits,
            bool negativeExponent) {
  long long exponent = 0;
  for (char c : exponentDigits) {
    exponent = std::min(exponent * 10 + (c - '0'), 1000000000LL);
  }
  if (negativeExponent) exponent = -exponent;
  const std::string digits = whole + fraction;
  const std::size_t lead = digits.find_first_not_of('0');
  if (lead == std::string::npos) return false;
  const long long leadPower = static_cast<long long>(whole.size()) - 1 - static_cast<long long>(lead);
  return leadPower + exponent > 0;
}

}  // namespace

double ReadNumberExact(std::string_view text) {
  Reader r(text);
  if (r.peek() == '&') {
    r.take();
    const char kind = r.peek();
    if (kind == 'h' || kind == 'H') {
      r.take();
      return readRadix(r, 16);
    }
    if (kind == 'o' || kind == 'O') {
      r.take();
      return readRadix(r, 8);
    }
    return 0;
  }

  bool negative = false;
  if (r.peek() == '+' || r.peek() == '-') {
    negative = r.peek() == '-';
    r.take();
  }
  const std::string whole = r.takeDigits();
  std::string fraction;
  if (r.peek() == '.') {
    r.take();
    fraction = r.takeDigits();
  }
  if (whole.empty() && fraction.empty()) return 0;

  std::string exponentDigits;
  bool negativeExponent = false;
  if (r.peek() == 'e' || r.peek() == 'E') {
    const std::size_t mark = r.position();
    r.take();
    if (r.peek() == '+' || r.peek() == '-') {
      negativeExponent = r.peek() == '-';
      r.take();
    }
    exponentDigits = r.takeDigits();
    if (exponentDigits.empty()) r.rewind(mark);  // "1e" is the number 1 followed by text
  }

  // Converted without the C library's locale: the decimal point is always ".".
  std::string number = (whole.empty() ? "0" : whole) + "." + fraction;
  if (!exponentDigits.empty()) number += (negativeExponent ? "e-" : "e") + exponentDigits;
  double value = 0;
  const std::from_chars_result parsed = std::from_chars(number.data(), number.data() + number.size(), value);
  if (parsed.ec == std::errc::result_out_of_range) {
    value = isHuge(whole, fraction, exponentDigits, negativeExponent) ? HUGE_VAL : 0.0;
  }
  return negative ? -value : value;
}

std::int32_t RoundToInt32(double value) {
  constexpr double kMin = std::numeric_limits<std::int32_t>::min();
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  if (std::isnan(value)) return 0;
  const double rounded = std::nearbyint(value);  // the default rounding mode takes a half to even
  if (rounded <= kMin) return std::numeric_limits<std::int32_t>::min();
  if (rounded >= kMax) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(rounded);
}

std::int32_t ReadNumber(std::string_view text) { return RoundToInt32(ReadNumberExact(text)); }

}  // namespace halvren
