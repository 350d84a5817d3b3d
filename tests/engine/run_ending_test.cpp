// SPDX-License-Identifier: GPL-3.0-or-later
// How a run ends: one result per run or refused start, in a fixed order, and what the
// user does while the window unlocks is taken up once the run has ended.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine_fixture.h"

namespace halvren::test {
namespace {

bool saw(const std::vector<std::string>& history, const std::string& text) {
  return std::find(history.begin(), history.end(), text) != history.end();
}

TEST_F(EngineTest, TheRunHasEndedBeforeTheWindowUnlocksAndItsStatusFollows) {
  useScript("begin,end");
  buffer.flash[0] = 0;  // a verify that finds a difference, so that a message follows
  model.verifyInstructions = SplitInstructions("begin,setflashloop,temp=s04,checkflash,loop,end");
  bool checked = false;
  host.onEnable = [&] {
    checked = true;
    EXPECT_FALSE(engine.running());
    EXPECT_EQ(engine.outcome(), RunOutcome::Mismatches);
    EXPECT_EQ(host.status, "F:16/16");  // the result's status comes after the unlock
    EXPECT_TRUE(host.messages.empty());
  };
  engine.StartVerify();
  answerUntilDone();
  EXPECT_TRUE(checked);
  EXPECT_EQ(engine.result().operation, Operation::Verify);
  EXPECT_EQ(engine.result().status, "Chip verify failed. 0.00 seconds elapsed...");
  EXPECT_EQ(host.status, engine.result().status);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, engine.result().message);
  EXPECT_NE(engine.result().message.find("FLASH Word 0000h,   3FFFh,   0000h,"), std::string::npos);
}

TEST_F(EngineTest, AStartClickedWhileTheWindowUnlocksRunsOnceTheRunHasEnded) {
  useScript("begin,end");
  host.onEnable = [&] {
    host.onEnable = nullptr;
    engine.StartVerify();
  };
  engine.StartProgramAll();
  const std::vector<std::uint8_t> wire = answerUntilDone();
  EXPECT_FALSE(engine.running());
  EXPECT_EQ(engine.result().operation, Operation::Verify);
  EXPECT_EQ(engine.outcome(), RunOutcome::Completed);
  // Both runs, one after the other: the program run's result, then the verify run's.
  const auto& h = host.statusHistory;
  const auto programmed = std::find(h.begin(), h.end(), "Chip programmed. 0.00 seconds elapsed...");
  const auto verify = std::find(h.begin(), h.end(), "Begin verify.");
  ASSERT_NE(programmed, h.end());
  ASSERT_NE(verify, h.end());
  EXPECT_LT(programmed, verify);
  EXPECT_EQ(host.status, "Chip verified. 0.00 seconds elapsed...");
  EXPECT_EQ(requestsIn(wire), (std::vector<std::uint8_t>{101, 103, 101, 103}));
  EXPECT_EQ(host.lockCount, 2);
  EXPECT_FALSE(host.locked);
}

TEST_F(EngineTest, ATestVppClickWhileTheWindowUnlocksSwitchesTheVoltagesOnAfterTheRun) {
  useScript("begin,end");
  host.onEnable = [&] {
    host.onEnable = nullptr;
    engine.ToggleVppTest();
  };
  engine.StartEraseAll();
  const std::vector<std::uint8_t> wire = answerUntilDone();
  EXPECT_TRUE(engine.state().vppTestOn);
  EXPECT_TRUE(host.locked);
  EXPECT_EQ(host.status, "Vpp and Vdd voltages turned ON!");
  EXPECT_FALSE(saw(host.statusHistory, "Test Vpp ignored: Erase All is under way."));
  EXPECT_EQ(requestsIn(wire), (std::vector<std::uint8_t>{101, 103, 101}));
}

TEST_F(EngineTest, ARunThatEndsBeforeItsFirstAnswerTakesUpTheClickOnReturn) {
  // The run ends inside the start itself (the model's voltage sequence is unusable), so the
  // click made while it unlocks is taken up when the start returns.
  useScript("begin,end");
  model.voltageSequence = 0;
  host.onEnable = [&] {
    host.onEnable = nullptr;
    model.voltageSequence = kVddBeforeVpp;
    engine.StartBlankCheck();
  };
  engine.StartProgramAll();
  EXPECT_TRUE(engine.running());
  EXPECT_EQ(engine.state().operation, Operation::Blank);
  answerUntilDone();
  EXPECT_EQ(engine.result().operation, Operation::Blank);
  EXPECT_EQ(engine.outcome(), RunOutcome::Completed);
}

// A start that is refused ends as a run does: with its own outcome and message, never
// the previous run's.
TEST_F(EngineTest, EveryRefusedStartLeavesItsOwnOutcomeAndMessage) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    void (Engine::*start)();
    RunOutcome outcome;
    const char* status;   // the status it ends with; empty: left as it was
    const char* message;  // part of its message; empty: none
  };
  const Case cases[] = {
      {"closed port", [&] { port.PortReady = false; }, &Engine::StartEraseAll, RunOutcome::PortNotReady,
       "Serial port 3 error!", ""},
      {"long wait in the verify script", [&] { model.verifyInstructions = SplitInstructions("begin,w2000,end"); },
       &Engine::StartVerify, RunOutcome::ScriptRefused, "Verify aborted: error in the algorithm.",
       "asks for a wait of 2000 ms"},
      {"long wait in Program All's verify half",
       [&] {
         model.verifyInstructions = SplitInstructions("begin,w1001,end");
         engine.setVerifyAfterProgramming(true);
       },
       &Engine::StartProgramAll, RunOutcome::ScriptRefused, "Program All aborted: error in the algorithm.",
       "Instruction 2 of the Verify algorithm, 'w1001',"},
      {"no verify algorithm for Program All",
       [&] {
         model.verifyInstructions = InstructionList{};
         engine.setVerifyAfterProgramming(true);
       },
       &Engine::StartProgramAll, RunOutcome::ScriptRefused, "Program All aborted: the model has no verify algorithm.",
       "nothing was sent to the programmer"},
      {"no detect algorithm", [] {}, &Engine::StartDetect, RunOutcome::ScriptRefused, "",
       "The device file holds no detect algorithm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useScript("begin,end");
    port.PortReady = true;
    engine.setVerifyAfterProgramming(false);
    engine.StartEraseAll();
    answerUntilDone();
    ASSERT_EQ(engine.outcome(), RunOutcome::Completed);
    host.messages.clear();
    link.take();
    const std::string before = host.status;

    c.arrange();
    (engine.*c.start)();
    EXPECT_FALSE(engine.running());
    EXPECT_EQ(engine.outcome(), c.outcome);
    EXPECT_EQ(host.status, *c.status ? std::string(c.status) : before);
    EXPECT_EQ(engine.result().status, c.status);
    if (*c.message) {
      ASSERT_EQ(host.messages.size(), 1u);
      EXPECT_NE(host.messages[0].text.find(c.message), std::string::npos) << host.messages[0].text;
      EXPECT_EQ(engine.result().message, host.messages[0].text);
    } else {
      EXPECT_TRUE(host.messages.empty());
    }
    EXPECT_TRUE(link.written.empty());
    EXPECT_FALSE(host.locked);
  }
}

}  // namespace
}  // namespace halvren::test
