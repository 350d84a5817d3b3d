// SPDX-License-Identifier: GPL-3.0-or-later
// The firmware's byte protocol: how many answer bytes each request gets, and what
// reaches the chip.
#include "programmer.h"

#include <gtest/gtest.h>

#include <vector>

namespace halvren::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Bench {
  Bench() : chip(*FindPart("PIC16F1827")), programmer(chip) {}
  // Sends the bytes one by one and collects every answer byte.
  Bytes send(const Bytes& bytes) {
    Bytes answers;
    for (std::uint8_t b : bytes) {
      t += 0.0001;
      for (std::uint8_t a : programmer.receive(b, t)) answers.push_back(a);
    }
    return answers;
  }
  double t = 0;
  Chip chip;
  Programmer programmer;
};

TEST(ProgrammerProtocol, EachRequestGetsItsAnswerCount) {
  struct Case {
    Bytes request;
    std::size_t answers;
  };
  const std::vector<Case> cases = {
      {{100}, 1}, {{101}, 1}, {{102}, 1}, {{103}, 1}, {{104}, 0}, {{104, 6}, 1},
      {{105, 0x34}, 0}, {{105, 0x34, 0x12}, 1}, {{106}, 3}, {{0}, 0}, {{99}, 0}, {{107}, 0}, {{255}, 0},
  };
  for (const Case& c : cases) {
    Bench bench;
    EXPECT_EQ(bench.send(c.request).size(), c.answers) << "first byte " << int(c.request[0]);
  }
}

TEST(ProgrammerProtocol, WordsTravelLowByteFirst) {
  Bench bench;
  // Power on, load 1234h into word 0, write it, wait, read it back.
  EXPECT_EQ(bench.send({102, 104, 0x02, 105, 0x34, 0x12, 104, 0x08}).size(), 4u);
  bench.t += 0.003;
  const Bytes answer = bench.send({104, 0x04, 106});
  ASSERT_EQ(answer.size(), 4u);
  EXPECT_EQ(answer[1], 0x34);
  EXPECT_EQ(answer[2], 0x12);
  EXPECT_EQ(bench.chip.flashWord(0), 0x1234);
  EXPECT_EQ(bench.programmer.requests(), 6);
  // The 3FFFh of an erased word comes back as FFh, 3Fh.
  const Bytes erased = bench.send({104, 0x06, 104, 0x04, 106});
  ASSERT_EQ(erased.size(), 5u);
  EXPECT_EQ(erased[2], 0xFF);
  EXPECT_EQ(erased[3], 0x3F);
}

TEST(ProgrammerProtocol, TopCommandBitsAreNotDecodedAndDataIsFourteenBits) {
  Bench bench;
  bench.send({101, 104, 0x22, 105, 0x0F, 0x0F, 104, 0xC8});  // 22h is 02h, C8h is 08h
  bench.t += 0.003;
  bench.chip.settle(bench.t);
  EXPECT_EQ(bench.chip.flashWord(0), 0x0F0F);
  bench.send({104, 0x02, 105, 0x00, 0x40, 104, 0x08});  // 4000h: bit 14 is dropped
  bench.t += 0.003;
  bench.chip.settle(bench.t);
  EXPECT_EQ(bench.chip.flashWord(0), 0x0000);
  EXPECT_EQ(bench.chip.spoiledOperations(), 0);
}

TEST(ProgrammerProtocol, AnEmptySocketAnswersEveryRequestAndReadsZero) {
  Bench bench;
  bench.programmer.setEmptySocket(true);
  // Power on, read the device ID at 8006h, then try to erase and write word 0.
  const Bytes answers = bench.send({102, 104, 0x00, 105, 0xFF, 0x3F, 104, 0x06, 104, 0x06, 104, 0x06, 104, 0x06,
                                    104, 0x06, 104, 0x06, 104, 0x04, 106, 104, 0x09, 104, 0x16, 104, 0x02, 105,
                                    0x00, 0x00, 104, 0x08, 103});
  ASSERT_EQ(answers.size(), 19u);
  EXPECT_EQ(answers[10], 0x00);
  EXPECT_EQ(answers[11], 0x00);
  bench.t += 0.02;
  bench.chip.settle(bench.t);
  EXPECT_EQ(bench.chip.flashWord(0), 0x3FFF);
  EXPECT_EQ(bench.chip.configWord(6), FindPart("PIC16F1827")->deviceId);
  EXPECT_EQ(bench.programmer.requests(), 17);

  // The same requests with the chip in place read its ID.
  Bench seated;
  const Bytes id = seated.send({102, 104, 0x00, 105, 0xFF, 0x3F, 104, 0x06, 104, 0x06, 104, 0x06, 104, 0x06, 104,
                                0x06, 104, 0x06, 104, 0x04, 106});
  ASSERT_EQ(id.size(), 13u);
  EXPECT_EQ(id[10] | (id[11] << 8), FindPart("PIC16F1827")->deviceId);
}

}  // namespace
}  // namespace halvren::sim
