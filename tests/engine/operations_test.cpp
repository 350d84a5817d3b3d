// SPDX-License-Identifier: GPL-3.0-or-later
// The chip operations around a run: refusal on a closed port, start texts, elapsed time.
#include <gtest/gtest.h>

#include <algorithm>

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
    Operation operation;
    const char* result;
  };
  const Case cases[] = {
      {&Engine::StartProgramAll, "Begin program all.", Operation::Program, "Chip programmed. "},
      {&Engine::StartReadAll, "Begin read all.", Operation::Read, "Chip read. "},
      {&Engine::StartEraseAll, "Begin erase all.", Operation::Erase, "Chip erased. "},
      {&Engine::StartBlankCheck, "Begin blank check.", Operation::Blank, "Chip is blank. "},
      {&Engine::StartVerify, "Begin verify.", Operation::Verify, "Chip verified. "},
  };
  for (const Case& c : cases) {
    host.statusHistory.clear();
    (engine.*c.start)();
    EXPECT_TRUE(host.locked);
    EXPECT_EQ(host.statusHistory.at(0), c.begin);
    EXPECT_EQ(engine.state().operation, c.operation);
    clock.now += 3.05;
    answerUntilDone();
    EXPECT_FALSE(host.locked);
    EXPECT_EQ(host.status, std::string(c.result) + "3.05 seconds elapsed...");
    EXPECT_EQ(engine.state().elapsedText, "3.05");
    EXPECT_NEAR(engine.state().elapsedSeconds, 3.05, 1e-9);
  }
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(EngineTest, StarterIgnoredWhileARunIsUnderWay) {
  useScript("begin,end");
  engine.StartProgramAll();
  link.take();
  engine.StartVerify();
  EXPECT_TRUE(link.written.empty());
  EXPECT_EQ(engine.state().operation, Operation::Program);
}

TEST_F(EngineTest, EmptyInstructionListRunsOneUnrecognizedInstruction) {
  model.programInstructions = InstructionList{};
  engine.StartProgramAll();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Unrecognized symbolic instruction ''.\r\nThe program must end.");
  EXPECT_TRUE(host.ended);
}

// Program All with its verify half: the program algorithm, then the verify algorithm
// against the same buffer, in one run that holds the lock throughout.
class VerifyAfterProgramming : public EngineTest {
 protected:
  VerifyAfterProgramming() {
    model.name = "PIC16F1827";
    model.programInstructions = SplitInstructions("begin,setflashloop,s02-flash,loop,end");
    model.verifyInstructions = SplitInstructions("begin,setflashloop,temp=s04,checkflash,loop,end");
    buffer.flash[0] = 0x0064;
    buffer.flash[1] = 0x0968;
    engine.setVerifyAfterProgramming(true);
  }
  int requests(const std::vector<std::uint8_t>& wire, std::uint8_t code) {
    int n = 0;
    for (const std::uint8_t r : requestsIn(wire)) n += r == code;
    return n;
  }
};

TEST_F(VerifyAfterProgramming, ChipThatReadsBackAsWrittenIsProgrammedAndVerified) {
  words = {0x0064, 0x0968};  // then 3FFFh, the erased rest
  engine.StartProgramAll();
  EXPECT_EQ(host.status, "Begin program all.");
  EXPECT_TRUE(host.locked);
  const std::vector<std::uint8_t> wire = answerUntilDone();
  EXPECT_EQ(requests(wire, kRequestWord), 16);
  // The verify half reads back the one page of 4 words that holds data; the rest of
  // the 16 was erased by the same run.
  EXPECT_EQ(requests(wire, kRequestReadWord), 4);
  EXPECT_EQ(requests(wire, 101), 2);  // the verify half switches the voltages on again
  EXPECT_EQ(requests(wire, 103), 2);
  EXPECT_FALSE(engine.running());
  EXPECT_FALSE(host.locked);
  EXPECT_EQ(host.lockCount, 1);
  EXPECT_EQ(host.status, "Chip programmed and verified. 0.00 seconds elapsed...");
  EXPECT_NE(std::find(host.statusHistory.begin(), host.statusHistory.end(), "Begin verify."), host.statusHistory.end());
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(engine.state().operation, Operation::None);
}

TEST_F(VerifyAfterProgramming, MismatchSaysProgrammingFailedWithTheVerifyReport) {
  words = {0x0064, 0x0969};
  engine.StartProgramAll();
  answerUntilDone();
  EXPECT_FALSE(engine.running());
  expectEndedWith("Programming failed verification. 0.00 seconds elapsed...",
                  "Chip verify failed:\r\n\r\nMemory Location,   Read Value,   Expected,\r\n"
                  "FLASH Word 0001h,   0969h,   0968h,\r\n", kMessageError);
  for (const std::string& status : host.statusHistory) EXPECT_EQ(status.find("Chip programmed"), std::string::npos);
}

TEST_F(VerifyAfterProgramming, ReadsBackToTheEndOfTheLastPageWithDataAndTheLastEepromByte) {
  model.verifyInstructions =
      SplitInstructions("begin,setflashloop,temp=s04,checkflash,loop,seteepromloop,temp=s05,checkeeprom,loop,end");
  const struct {
    int lastWord;    // -1: no FLASH data
    int lastByte;    // -1: no EEPROM data
    int flashReads;
    int eepromReads;
  } cases[] = {{1, -1, 4, 0}, {4, 2, 8, 3}, {15, 7, 16, 8}, {-1, 0, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lastWord);
    resetBuffer(buffer);
    if (c.lastWord >= 0) buffer.flash[static_cast<std::size_t>(c.lastWord)] = 0x0123;
    if (c.lastByte >= 0) buffer.eeprom[static_cast<std::size_t>(c.lastByte)] = 0x12;
    words.clear();
    for (int i = 0; i < c.flashReads; ++i) words.push_back(i == c.lastWord ? 0x0123 : 0x3FFF);
    for (int i = 0; i < c.eepromReads; ++i) words.push_back(i == c.lastByte ? 0x12 : 0xFF);
    engine.StartProgramAll();
    const std::vector<std::uint8_t> wire = answerUntilDone();
    EXPECT_EQ(requests(wire, kRequestReadWord), c.flashReads + c.eepromReads);
    EXPECT_EQ(engine.outcome(), RunOutcome::Completed) << host.status;
  }
  // Verify on its own still reads the whole chip.
  words.assign(24, 0x3FFF);
  engine.StartVerify();
  EXPECT_EQ(requests(answerUntilDone(), kRequestReadWord), 16 + 8);
}

TEST_F(VerifyAfterProgramming, OffProgramsOnlyAsBefore) {
  engine.setVerifyAfterProgramming(false);
  engine.StartProgramAll();
  const std::vector<std::uint8_t> run = answerUntilDone();
  EXPECT_EQ(requests(run, kRequestReadWord), 0);
  EXPECT_EQ(requests(run, 101), 1);
  EXPECT_EQ(host.status, "Chip programmed. 0.00 seconds elapsed...");
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(VerifyAfterProgramming, FaultyVerifyAlgorithmStopsProgramAllBeforeAnyByte) {
  struct Case {
    const char* verify;
    const char* message;
  };
  const Case cases[] = {
      {"begin,w5000,end",
       "Instruction 2 of the Verify algorithm, 'w5000', asks for a wait of 5000 ms, longer than the 1000 ms a step "
       "may wait.\r\nProgram All aborted; nothing was sent to the programmer."},
      {"", "The model 'PIC16F1827' has no verify algorithm to check the programmed chip with.\r\n"
           "Program All aborted; nothing was sent to the programmer."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verify);
    host.messages.clear();
    model.verifyInstructions = SplitInstructions(c.verify);
    engine.StartProgramAll();
    EXPECT_TRUE(link.take().empty());
    EXPECT_FALSE(engine.running());
    EXPECT_FALSE(host.locked);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, c.message);
  }
}

TEST_F(VerifyAfterProgramming, FaultInTheVerifyHalfNamesTheVerifyAlgorithm) {
  model.verifyInstructions = SplitInstructions("begin,setflashloop,temp=s04,checkflash,end");
  engine.StartProgramAll();
  answerUntilDone();
  EXPECT_FALSE(engine.running());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text,
            "Instruction 2 of the Verify algorithm, 'setflashloop', has no later 'loop'.\r\n"
            "Program All aborted; the programmer voltages were switched off.");
  EXPECT_EQ(host.status, "Program All aborted: error in the algorithm.");
}

}  // namespace
}  // namespace halvren::test
