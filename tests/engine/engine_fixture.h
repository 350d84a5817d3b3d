// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An engine wired to fakes, and a scripted programmer that answers its requests.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/wire_protocol.h"
#include "support/fake_byte_link.h"
#include "support/fake_clock.h"
#include "support/fake_ui_host.h"

namespace halvren::test {

// The request codes among the bytes an engine wrote, without their operand bytes.
inline std::vector<std::uint8_t> requestsIn(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> requests;
  for (std::size_t i = 0; i < bytes.size(); i += 1 + static_cast<std::size_t>(RequestOperandBytes(bytes[i])))
    requests.push_back(bytes[i]);
  return requests;
}

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    buffer.flashSize = 16;
    buffer.eepromSize = 8;
    buffer.configErased = {0, 0x3FFF, 0x3FFF};
    resetBuffer(buffer);
    model.voltageSequence = kVddBeforeVpp;
    model.programmingTime = 5;
    model.pageSize = 4;
    port.PortNumber = 3;
    port.PortReady = true;
    engine.ResetToIdle();
  }

  // Gives every operation the same script text.
  void useScript(const std::string& text) {
    const InstructionList list = SplitInstructions(text);
    model.programInstructions = model.readInstructions = model.eraseInstructions = list;
    model.blankCheckInstructions = model.verifyInstructions = list;
  }

  // The run left the window unlocked with this status line and one message of this
  // text and kind.
  void expectEndedWith(const std::string& status, const std::string& message, MessageKind kind) {
    EXPECT_FALSE(host.locked);
    EXPECT_EQ(host.status, status);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, message);
    EXPECT_EQ(host.messages[0].kind, kind);
  }

  // Runs a check with `starter`, the chip answering `answers`: the mismatch report.
  const std::string& mismatchReportOf(void (Engine::*starter)(), const std::deque<std::int32_t>& answers) {
    words = answers;
    (engine.*starter)();
    answerUntilDone();
    return engine.state().mismatchReport;
  }

  // Plays the programmer until the run is over or stalls: one answer byte per request,
  // three for a word read, whose value is the next of `words` (3FFFh when none is left).
  // Returns every byte the engine wrote.
  std::vector<std::uint8_t> answerUntilDone(int maxRounds = 100000) {
    std::vector<std::uint8_t> wire;
    for (int round = 0; round < maxRounds; ++round) {
      const std::vector<std::uint8_t> sent = link.take();
      wire.insert(wire.end(), sent.begin(), sent.end());
      if (!engine.running()) break;
      std::vector<std::uint8_t> answers;
      for (const std::uint8_t request : requestsIn(sent)) {
        if (request == kRequestReadWord) {
          std::int32_t word = 0x3FFF;
          if (!words.empty()) {
            word = words.front();
            words.pop_front();
          }
          answers.push_back(static_cast<std::uint8_t>(word & 0xFF));
          answers.push_back(static_cast<std::uint8_t>((word >> 8) & 0xFF));
          answers.push_back(0xA5);
        } else {
          answers.push_back(0x5A);
        }
      }
      if (answers.empty()) break;
      engine.OnReceive(answers);
    }
    return wire;
  }

  MemoryBuffer buffer;
  ActiveModel model;
  PortState port;
  FakeUiHost host;
  FakeByteLink link;
  FakeClock clock;
  Engine engine{buffer, model, port, host, link, clock};
  std::deque<std::int32_t> words;
};

}  // namespace halvren::test
