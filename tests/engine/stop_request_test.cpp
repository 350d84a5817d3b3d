// SPDX-License-Identifier: GPL-3.0-or-later
// Stopping a run on request (the command line's Ctrl+C): the power-off request goes out
// only once the programmer has answered the request before it in full, and the run ends
// when the power-off is answered or the reply timer runs out.
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace halvren::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

class StopRequest : public EngineTest {
 protected:
  // Starts a Verify and answers until its first word read awaits the word.
  void runIntoWordRead() {
    useScript("begin,setflashloop,temp=s04,checkflash,loop,end");
    engine.StartVerify();
    EXPECT_EQ(link.take(), (Bytes{101}));
    engine.OnReceive(Bytes{0x5A});
    EXPECT_EQ(link.take(), (Bytes{100}));
    engine.OnReceive(Bytes{0x5A});
    EXPECT_EQ(link.take(), (Bytes{104, 0x04}));
    engine.OnReceive(Bytes{0x5A});
    EXPECT_EQ(link.take(), (Bytes{106}));
  }
};

TEST_F(StopRequest, PowerOffWaitsForTheWholeWordAndItsAnswerEndsTheRun) {
  runIntoWordRead();
  engine.RequestStop();
  engine.OnReceive(Bytes{0xFF});  // low byte
  engine.OnReceive(Bytes{0x3F});  // high byte
  EXPECT_TRUE(link.take().empty()) << "a request went out in the middle of an answer";
  engine.OnReceive(Bytes{0xA5});  // the answer's last byte
  EXPECT_EQ(link.take(), (Bytes{103}));
  EXPECT_TRUE(engine.running());
  EXPECT_TRUE(link.notificationOn);  // the power-off's answer is awaited

  engine.OnReceive(Bytes{0x5A});
  EXPECT_FALSE(engine.running());
  EXPECT_EQ(engine.outcome(), RunOutcome::Stopped);
  EXPECT_TRUE(link.take().empty());
  EXPECT_FALSE(host.locked);
  EXPECT_TRUE(host.messages.empty());  // a stopped check shows no report
  EXPECT_EQ(host.status, "Verify aborted; the programmer voltages were switched off.");

  // The request belonged to that run: the next one runs to its end.
  engine.StartVerify();
  answerUntilDone();
  EXPECT_EQ(engine.outcome(), RunOutcome::Completed);
  EXPECT_EQ(host.status.rfind("Chip verified. ", 0), 0u) << host.status;
}

TEST_F(StopRequest, SilenceAfterThePowerOffIsANoAnswer) {
  runIntoWordRead();
  engine.OnReceive(Bytes{0xFF, 0x3F, 0xA5});
  link.take();
  engine.RequestStop();
  engine.OnReceive(Bytes{0x5A});
  EXPECT_EQ(link.take(), (Bytes{103}));
  engine.OnReplyTimeout();
  EXPECT_EQ(link.take(), (Bytes{103}));  // switched off again, as every abandoned run is
  EXPECT_FALSE(engine.running());
  EXPECT_EQ(engine.outcome(), RunOutcome::NoAnswer);
  EXPECT_FALSE(host.locked);
}

TEST_F(StopRequest, WhileIdleChangesNothing) {
  engine.RequestStop();
  useScript("begin,end");
  engine.StartEraseAll();
  answerUntilDone();
  EXPECT_EQ(engine.outcome(), RunOutcome::Completed);
  EXPECT_EQ(host.status.rfind("Chip erased. ", 0), 0u) << host.status;
}

}  // namespace
}  // namespace halvren::test
