// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/sha256.h"

#include <gtest/gtest.h>

#include "buffer/buffer_test_support.h"

namespace halvren::production {
namespace {

// Empty input, three bytes, a 56-byte message that forces a second padding block, and a million
// 'a' bytes.
TEST(Sha256, GivesTheStandardsTestVectors) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// Every length around the padding's block boundaries, and data fed in pieces, against
// what sha256sum prints for the same bytes.
TEST(Sha256, AgreesWithSha256sumAcrossTheBlockBoundaries) {
  test::TempFolder folder;
  std::string sums;
  std::vector<std::string> data;
  // 55 bytes is the longest message whose padding and 64-bit length still fit in one 64-byte
  // block, so 55, 56, 57, the same points one block on, and each block edge test every padding
  // path.
  for (const std::size_t length : {1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 1000, 4099}) {
    std::string bytes(length, '\0');
    // Each byte depends on its index and the length, so no two files share content.
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 131 + length) & 0xFF);
    const std::string name = "d" + std::to_string(length);
    test::writeFile(folder.file(name), bytes);
    sums += Sha256Hex(bytes) + "  " + name + "\n";
    data.push_back(bytes);
  }
  test::writeFile(folder.file("sums"), sums);
  // --strict also fails on a malformed line in the sums file; sha256sum must be on the PATH.
  const test::CommandResult check = test::runIn(folder, "sha256sum --check --strict sums");
  EXPECT_EQ(check.exitStatus, 0) << check.output;

  for (const std::string& bytes : data) {
    Sha256 pieces;
    // Seven does not divide 64, so pieces straddle every block boundary, and the last piece may be
    // shorter.
    for (std::size_t at = 0; at < bytes.size(); at += 7) pieces.add(std::string_view(bytes).substr(at, 7));
    Sha256 whole;
    whole.add(bytes);
    EXPECT_EQ(pieces.finish(), whole.finish()) << bytes.size();
  }
}

}  // namespace
}  // namespace halvren::production
