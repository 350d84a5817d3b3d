// SPDX-License-Identifier: GPL-3.0-or-later
// The window is serviced only once a request is on the line: a yield between a progress
// text and its request, or between the bytes of a request, would hold the line idle
// while the window repaints.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/wire_protocol.h"
#include "support/fake_byte_link.h"
#include "support/fake_clock.h"
#include "support/fake_ui_host.h"

namespace halvren::test {
namespace {

// Notes, at every yield, the bytes written so far and the status line.
class YieldWatchingHost : public FakeUiHost {
 public:
  explicit YieldWatchingHost(const FakeByteLink& link) : link_(link) {}
  void yieldToEventLoop() override {
    FakeUiHost::yieldToEventLoop();
    seen.push_back({link_.written, status});
  }
  struct Seen {
    std::vector<std::uint8_t> written;
    std::string status;
  };
  std::vector<Seen> seen;

 private:
  const FakeByteLink& link_;
};

TEST(RequestYield, EveryRequestYieldsOnceAfterItsLastByte) {
  MemoryBuffer buffer;
  ActiveModel model;
  model.voltageSequence = kVppBeforeVdd;
  PortState port;
  FakeByteLink link;
  YieldWatchingHost host(link);
  FakeClock clock;
  Engine engine(buffer, model, port, host, link, clock);
  struct Case {
    void (*send)(Engine&);
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {[](Engine& e) { e.SendNext(); }, {100}},
      {[](Engine& e) { e.SendPowerOn(); }, {102}},
      {[](Engine& e) { e.SendPowerOff(); }, {103}},
      {[](Engine& e) { e.SendCommand(0x16); }, {104, 0x16}},
      {[](Engine& e) { e.SendWord(0x0012); }, {105, 0x12, 0}},
      {[](Engine& e) { e.RequestWord(); }, {106}},
  };
  for (const Case& c : cases) {
    host.seen.clear();
    c.send(engine);
    ASSERT_EQ(host.seen.size(), 1u) << int{c.bytes[0]};
    EXPECT_EQ(host.seen[0].written, c.bytes);
    link.take();
  }
  model.voltageSequence = kVoltageUnset;  // an unknown sequence sends nothing and does not yield
  host.seen.clear();
  engine.SendPowerOn();
  EXPECT_TRUE(link.written.empty());
  EXPECT_TRUE(host.seen.empty());
}

TEST(RequestYield, NoYieldBetweenAProgressTextAndTheRequestAfterIt) {
  MemoryBuffer buffer;
  buffer.flashSize = 2;
  buffer.eepromSize = 0;
  buffer.configErased = {0, 0x3FFF, 0x3FFF};
  resetBuffer(buffer);
  buffer.flash[0] = 0x1234;
  ActiveModel model;
  model.voltageSequence = kVddBeforeVpp;
  model.programInstructions = SplitInstructions("begin,setflashloop,s02-flash,temp=s04,checkflash,s06,loop,end");
  PortState port;
  port.PortReady = true;
  FakeByteLink link;
  YieldWatchingHost host(link);
  FakeClock clock;
  Engine engine(buffer, model, port, host, link, clock);
  engine.ResetToIdle();
  engine.StartProgramAll();

  std::vector<std::uint8_t> wire;
  for (int round = 0; round < 1000 && engine.running(); ++round) {
    const std::vector<std::uint8_t> sent = link.take();
    wire.insert(wire.end(), sent.begin(), sent.end());
    std::vector<std::uint8_t> answers;
    for (std::size_t i = 0; i < sent.size(); i += 1 + static_cast<std::size_t>(RequestOperandBytes(sent[i]))) {
      if (sent[i] == kRequestReadWord)
        answers.insert(answers.end(), {0x34, 0x12, 0});
      else
        answers.push_back(0);
    }
    engine.OnReceive(answers);
  }
  ASSERT_FALSE(engine.running());
  EXPECT_EQ(host.status.rfind("Chip programmed. ", 0), 0u);
  // The bytes themselves, in order: power on, then per word command 02 and the word,
  // command 04 and a read, the check's next, command 06, the loop's next.
  const std::vector<std::uint8_t> firstWord{101, 100, 104, 2, 105, 0x34, 0x12, 104, 4, 106, 100, 104, 6, 100};
  ASSERT_GE(wire.size(), firstWord.size());
  EXPECT_EQ(std::vector<std::uint8_t>(wire.begin(), wire.begin() + static_cast<long>(firstWord.size())), firstWord);

  // Every yield that first sees a progress text already sees the whole request sent
  // after the text was set.
  bool progressShown = false;
  std::string before;
  for (const YieldWatchingHost::Seen& s : host.seen) {
    if (s.status != before && (s.status.rfind("F:", 0) == 0)) {
      EXPECT_FALSE(s.written.empty()) << "yield for " << s.status << " before any byte of its step";
      if (s.status == "F:1/2") {
        EXPECT_EQ(s.written, (std::vector<std::uint8_t>{104, 2}));
        progressShown = true;
      }
    }
    before = s.status;
  }
  EXPECT_TRUE(progressShown);
}

}  // namespace
}  // namespace halvren::test
