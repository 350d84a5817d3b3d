// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SHA-256 (FIPS 180-4), to record in the production log which HEX file a chip got.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace halvren::production {

class Sha256 {
 public:
  Sha256();
  void add(std::string_view data);
  // The digest of everything added; the object is spent afterwards.
  std::array<std::uint8_t, 32> finish();

 private:
  void compress(const std::uint8_t* block);

  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> block_{};
  std::size_t blockFill_ = 0;
  std::uint64_t totalBytes_ = 0;
};

// The digest of data as 64 lower-case hexadecimal digits, as sha256sum prints it.
std::string Sha256Hex(std::string_view data);

}  // namespace halvren::production
