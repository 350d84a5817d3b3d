// SPDX-License-Identifier: GPL-3.0-or-later
#include "buffer/hex_text.h"

namespace halvren {
namespace {

// Indexed by a nibble from 0 to 15, so only upper-case digits are ever produced.
constexpr char kDigits[] = "0123456789ABCDEF";

// Fills from the rightmost digit and shifts 4 bits per digit, so bits above count*4 are dropped:
// hexDigits(0x12345, 4) gives "2345". A negative value wraps through the unsigned cast: hex2(-1)
// gives "FF".
std::string hexDigits(std::uint32_t value, int count) {
  std::string text(static_cast<std::size_t>(count), '0');
  for (int i = count - 1; i >= 0; --i) {
    text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    value >>= 4;
  }
  return text;
}

// Lower-case letters return -1, so parseHex2("ff") gives -1 while parseHex2("FF") gives 255.
int upperDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string hex2(std::int32_t value) { return hexDigits(static_cast<std::uint32_t>(value), 2); }
std::string hex2h(std::int32_t value) { return hex2(value) + "h"; }
std::string hex4(std::int32_t value) { return hexDigits(static_cast<std::uint32_t>(value), 4); }
std::string hex4h(std::int32_t value) { return hex4(value) + "h"; }
std::string hex6(std::int32_t value) { return hexDigits(static_cast<std::uint32_t>(value), 6); }

std::string hex4Swapped(std::int32_t value) {
  const std::string h = hex4(value);
  // Swaps the two digit pairs: 1234h becomes "3412", the low byte first as HEX data records store
  // words.
  return h.substr(2, 2) + h.substr(0, 2);
}

std::int32_t parseHex2(std::string_view text) {
  if (text.size() != 2) return -1;
  const int hi = upperDigit(text[0]);
  const int lo = upperDigit(text[1]);
  if (hi < 0 || lo < 0) return -1;
  return hi * 16 + lo;
}

std::int32_t parseHex4(std::string_view text) {
  if (text.size() != 4) return -1;
  const std::int32_t hi = parseHex2(text.substr(0, 2));
  const std::int32_t lo = parseHex2(text.substr(2, 2));
  if (hi < 0 || lo < 0) return -1;
  return hi * 256 + lo;
}

std::string recordChecksum(std::string_view recordText) {
  std::int64_t sum = 0;
  for (std::size_t i = 0; i + 1 < recordText.size(); i += 2) sum += parseHex2(recordText.substr(i, 2));
  // Two's complement of the byte sum: the bytes 02 00 00 04 00 01 sum to 7, so the checksum is
  // "F9".
  return hex2(static_cast<std::int32_t>((256 - sum % 256) & 0xFF));
}

}  // namespace halvren
