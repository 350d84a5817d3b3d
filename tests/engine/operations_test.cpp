// The chip operations around a run: refusal on a closed port, start texts, elapsed time.
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace halvren::test {
namespace {

TEST(FormatElapsed, WholeSecondsAndCutHundredths) {
  EXPECT_EQ(FormatElapsed(3.05), "3.05");
  EXPECT_EQ(FormatElapsed(12.5), "12.50");
  EXPECT_EQ(FormatElapsed(0.004), "0.00");
  EXPECT_EQ(FormatElapsed(4.27), "4.27");
  EXPECT_EQ(FormatElapsed(59.999), "59.99");
  EXPECT_EQ(FormatElapsed(120.0), "120.00");
  EXPECT_EQ(FormatElapsed(-1.0), "0.00");
}

TEST_F(EngineTest, ClosedPortRefusesEveryOperation) {
  useScript("begin,end");
  port.PortReady = false;
  buffer.flash[0] = 0x1234;
  using Starter = void (Engine::*)();
  for (Starter start : {&Engine::StartProgramAll, &Engine::StartReadAll, &Engine::StartEraseAll,
                        &Engine::StartBlankCheck, &Engine::StartVerify}) {
    (engine.*start)();
    EXPECT_EQ(host.status, "Serial port 3 error!");
  }
  EXPECT_EQ(host.statusHistory.size(), 5u);
  EXPECT_TRUE(link.written.empty());
  EXPECT_EQ(host.lockCount, 0);
  EXPECT_FALSE(engine.running());
  EXPECT_EQ(buffer.flash[0], 0x1234);  // Read All did not erase the buffer
  EXPECT_EQ(host.redraws, 0);
}

TEST_F(EngineTest, EachOperationShowsItsStartAndResultTexts) {
  useScript("begin,end");
  struct Case {
    void (Engine::*start)();
    const char* begin;
    const char* name;
    const char* result;
  };
  const Case cases[] = {
      {&Engine::StartProgramAll, "Begin program all.", "program", "Chip programmed. "},
      {&Engine::StartReadAll, "Begin read all.", "read", "Chip read. "},
      {&Engine::StartEraseAll, "Begin erase all.", "erase", "Chip erased. "},
      {&Engine::StartBlankCheck, "Begin blank check.", "blank", "Chip is blank. "},
      {&Engine::StartVerify, "Begin verify.", "verify", "Chip verified. "},
  };
  for (const Case& c : cases) {
    host.statusHistory.clear();
    (engine.*c.start)();
    EXPECT_TRUE(host.locked);
    EXPECT_EQ(host.statusHistory.at(0), c.begin);
    EXPECT_EQ(engine.state().operationName, c.name);
    clock.now += 3.05;
    answerUntilDone();
    EXPECT_FALSE(host.locked);
    EXPECT_EQ(host.status, std::string(c.result) + "3.05 seconds elapsed...");
    EXPECT_EQ(engine.state().elapsedText, "3.05");
    EXPECT_NEAR(engine.state().startTime, 3.05, 1e-9);
  }
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(EngineTest, StarterIgnoredWhileARunIsUnderWay) {
  useScript("begin,end");
  engine.StartProgramAll();
  link.take();
  engine.StartVerify();
  EXPECT_TRUE(link.written.empty());
  EXPECT_EQ(engine.state().operationName, "program");
}

TEST_F(EngineTest, EmptyInstructionListRunsOneUnrecognizedInstruction) {
  model.programInstructions = InstructionList{};
  engine.StartProgramAll();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Unrecognized symbolic instruction ''.\r\nThe program must end.");
  EXPECT_TRUE(host.ended);
}

}  // namespace
}  // namespace halvren::test
