// SPDX-License-Identifier: GPL-3.0-or-later
// The chip operations around a run: refusal on a closed port, start texts, elapsed time.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/program_plan.h"
#include "engine_fixture.h"

namespace halvren::test {
namespace {

// FormatElapsed cuts to hundredths rather than rounding, so 59.999 shows 59.99 and 0.004 shows
// 0.00. Negative times show 0.00.
TEST(FormatElapsed, WholeSecondsAndCutHundredths) {
  // 3.05 and 4.27 have no exact binary double and sit just below their value. These cases require
  // the cut not to lose that hundredth.
  EXPECT_EQ(FormatElapsed(3.05), "3.05");
  EXPECT_EQ(FormatElapsed(12.5), "12.50");
  EXPECT_EQ(FormatElapsed(0.004), "0.00");
  EXPECT_EQ(FormatElapsed(4.27), "4.27");
  EXPECT_EQ(FormatElapsed(59.999), "59.99");
  EXPECT_EQ(FormatElapsed(120.0), "120.00");
  EXPECT_EQ(FormatElapsed(-1.0), "0.00");
}

// Each starter checks the port first and only writes its error status. That makes five status
// entries, with no bytes, no lock, no redraw, and no change to the buffer.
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

// The engine is reused for every case, since each run ends idle. The start text must be the first
// status of the run.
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
    // Cleared per case so that index 0 is this starter's text.
    host.statusHistory.clear();
    (engine.*c.start)();
    EXPECT_TRUE(host.locked);
    EXPECT_EQ(host.statusHistory.at(0), c.begin);
    EXPECT_EQ(engine.state().operation, c.operation);
    // The clock moves while the run is under way, so the elapsed time spans start to completion:
    // 3.05 seconds in both the status and the state.
    clock.now += 3.05;
    answerUntilDone();
    EXPECT_FALSE(host.locked);
    EXPECT_EQ(host.status, std::string(c.result) + "3.05 seconds elapsed...");
    EXPECT_EQ(engine.state().elapsedText, "3.05");
    EXPECT_NEAR(engine.state().elapsedSeconds, 3.05, 1e-9);
  }
  EXPECT_TRUE(host.messages.empty());
}

// A second starter during a run sends nothing and leaves the running operation as it was.
TEST_F(EngineTest, StarterIgnoredWhileARunIsUnderWay) {
  useScript("begin,end");
  engine.StartProgramAll();
  link.take();
  engine.StartVerify();
  EXPECT_TRUE(link.written.empty());
  EXPECT_EQ(engine.state().operation, Operation::Program);
}

// With no instructions at all, the failure comes at the start itself, not after a first answer,
// and it quotes an empty text.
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
  // The model name appears in messages about its algorithms. Data sits in words 0 and 1 only,
  // which is one 4-word page with the fixture's page size.
  VerifyAfterProgramming() {
    model.name = "PIC16F1827";
    // Bulk Erase Program Memory and Data Memory: what lies beyond the image reads blank.
    model.programInstructions = SplitInstructions("begin,s09,s0b,setflashloop,s02-flash,loop,end");
    // temp=s04 reads a word into tempWord and checkflash compares it against the buffer, one pass
    // per FLASH word.
    model.verifyInstructions = SplitInstructions("begin,setflashloop,temp=s04,checkflash,loop,end");
    buffer.flash[0] = 0x0064;
    buffer.flash[1] = 0x0968;
    engine.setVerifyAfterProgramming(true);
  }
  // Counts occurrences of one request code on the wire, skipping operand bytes through requestsIn,
  // so a code value inside an operand is not counted.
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
  // The program half writes all 16 FLASH words, as its loop has no calcflash to shorten it.
  EXPECT_EQ(requests(wire, kRequestWord), 16);
  // The verify half reads back the one page of 4 words that holds data; the rest of
  // the 16 was erased by the same run.
  EXPECT_EQ(requests(wire, kRequestReadWord), 4);
  EXPECT_EQ(requests(wire, 101), 2);  // the verify half switches the voltages on again
  EXPECT_EQ(requests(wire, 103), 2);
  EXPECT_FALSE(engine.running());
  EXPECT_FALSE(host.locked);
  // Both halves run under a single lock.
  EXPECT_EQ(host.lockCount, 1);
  EXPECT_EQ(host.status, "Chip programmed and verified. 0.00 seconds elapsed...");
  EXPECT_NE(std::find(host.statusHistory.begin(), host.statusHistory.end(), "Begin verify."), host.statusHistory.end());
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(engine.state().operation, Operation::None);
}

// Word 1 reads back as 0969h against 0968h. The report lists the location and both values in hex
// with an h suffix.
TEST_F(VerifyAfterProgramming, MismatchSaysProgrammingFailedWithTheVerifyReport) {
  words = {0x0064, 0x0969};
  engine.StartProgramAll();
  answerUntilDone();
  EXPECT_FALSE(engine.running());
  expectEndedWith("Programming failed verification. 0.00 seconds elapsed...",
                  "Chip verify failed:\r\n\r\nMemory Location,   Read Value,   Expected,\r\n"
                  "FLASH Word 0001h,   0969h,   0968h,\r\n", kMessageError);
  // No status may claim success once the verify half fails.
  for (const std::string& status : host.statusHistory) EXPECT_EQ(status.find("Chip programmed"), std::string::npos);
}

// After programming, FLASH is read to the end of the page holding the last data word, and EEPROM
// up to the last data byte. For example, word 4 with 4-word pages reads words 0 to 7 (8 reads),
// and byte 2 reads bytes 0 to 2 (3 reads). No data in a memory means no reads of it.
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
    // Answers come FLASH first, then EEPROM, and match the buffer at the data indices, so every
    // case must complete without a mismatch.
    for (int i = 0; i < c.flashReads; ++i) words.push_back(i == c.lastWord ? 0x0123 : 0x3FFF);
    for (int i = 0; i < c.eepromReads; ++i) words.push_back(i == c.lastByte ? 0x12 : 0xFF);
    engine.StartProgramAll();
    const std::vector<std::uint8_t> wire = answerUntilDone();
    EXPECT_EQ(requests(wire, kRequestReadWord), c.flashReads + c.eepromReads);
    EXPECT_EQ(engine.outcome(), RunOutcome::Completed) << host.status;
  }
  // Verify on its own still reads the whole chip.
  words.assign(24, 0x3FFF);
  // A plain verify is not shortened: all 16 words and 8 bytes are read.
  engine.StartVerify();
  EXPECT_EQ(requests(answerUntilDone(), kRequestReadWord), 16 + 8);
}

// Shortening applies only to a memory the program algorithm erases. s09 covers FLASH, s0b covers
// EEPROM, and s1f covers both. A memory left unerased is read whole.
TEST_F(VerifyAfterProgramming, ReadsBackWholeWhatTheProgramAlgorithmDoesNotBulkErase) {
  model.verifyInstructions =
      SplitInstructions("begin,setflashloop,temp=s04,checkflash,loop,seteepromloop,temp=s05,checkeeprom,loop,end");
  buffer.eeprom[0] = 0x12;
  const struct {
    const char* erase;  // the program algorithm's erase commands
    int flashReads;
    int eepromReads;
  } cases[] = {{"", 16, 8}, {"s09,", 4, 8}, {"s0b,", 16, 1}, {"s09,s0b,", 4, 1}, {"s1f,", 4, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.erase);
    model.programInstructions = SplitInstructions(std::string("begin,") + c.erase + "setflashloop,s02-flash,loop,end");
    // A leftover word beyond the image, on a chip that was not erased, is found.
    words.assign(static_cast<std::size_t>(c.flashReads + c.eepromReads), 0x3FFF);
    words[0] = 0x0064;
    words[1] = 0x0968;
    // Word 9 and EEPROM byte 5 lie beyond the data. They are only read, and so only found, when
    // their memory was not erased.
    if (c.flashReads == 16) words[9] = 0x0001;
    words[static_cast<std::size_t>(c.flashReads)] = 0x12;
    if (c.eepromReads == 8) words[static_cast<std::size_t>(c.flashReads) + 5] = 0x34;
    engine.StartProgramAll();
    const std::vector<std::uint8_t> wire = answerUntilDone();
    EXPECT_EQ(requests(wire, kRequestReadWord), c.flashReads + c.eepromReads);
    // One mismatch per memory that was read whole, from the leftover planted in it.
    const int leftovers = (c.flashReads == 16) + (c.eepromReads == 8);
    EXPECT_EQ(engine.state().mismatchCount, leftovers) << engine.state().mismatchReport;
  }
}

// Configuration words written after the memory is verified: code protection they switch
// on cannot make the memory read 0000h in the verify.
TEST(ProgramPlan, SplitsTheConfigurationSectionOffTheProgramAlgorithm) {
  // When a plan splits, the memory part ends before the configuration section and gets its own
  // end. That section starts at the s00-3fff after the last loop or endifuserids. The
  // configuration part repeats the entry steps up to and including checkdeviceid, then that
  // section. Erase flags follow the erase commands: s09 for FLASH, s0b for EEPROM, s1f for both.
  const struct {
    const char* program;
    bool split;
    const char* memory;
    const char* config;
    bool erasesFlash, erasesEeprom;
  } cases[] = {
      {"begin,s00-3fff,temp=s04,checkdeviceid,s09,w10,s0b,w10,s16,calcflashpage,setflashloop,s02-flash,ifpage,s08,"
       "wprog,endifpage,s06,loop,ifuserids,s00-3fff,setuseridloop,s02-userid,s08,wprog,s06,loop,endifuserids,s00-3fff,"
       "s06,s06,s06,s06,s06,s06,s06,s02-config1,s08,wprog,s06,s02-config2,s08,wprog,end",
       true,
       "begin,s00-3fff,temp=s04,checkdeviceid,s09,w10,s0b,w10,s16,calcflashpage,setflashloop,s02-flash,ifpage,s08,"
       "wprog,endifpage,s06,loop,ifuserids,s00-3fff,setuseridloop,s02-userid,s08,wprog,s06,loop,endifuserids,end",
       "begin,s00-3fff,temp=s04,checkdeviceid,s00-3fff,s06,s06,s06,s06,s06,s06,s06,s02-config1,s08,wprog,s06,"
       "s02-config2,s08,wprog,end",
       true, true},
      // A classic 14-bit part: one configuration word at 2007h, Chip Erase.
      {"begin,s00-3fff,s06,s06,s06,s06,s06,s06,temp=s04,checkdeviceid,s1f,w10,s16,setflashloop,s02-flash,s08,wprog,s06,"
       "loop,s00-3fff,s06,s06,s06,s06,s06,s06,s06,s02-config1,s08,wprog,end",
       true,
       "begin,s00-3fff,s06,s06,s06,s06,s06,s06,temp=s04,checkdeviceid,s1f,w10,s16,setflashloop,s02-flash,s08,wprog,s06,"
       "loop,end",
       "begin,s00-3fff,s06,s06,s06,s06,s06,s06,temp=s04,checkdeviceid,s00-3fff,s06,s06,s06,s06,s06,s06,s06,"
       "s02-config1,s08,wprog,end",
       true, true},
      // No configuration word written, or no device ID check to enter by: run whole.
      {"begin,s00-3fff,temp=s04,checkdeviceid,s09,setflashloop,s02-flash,loop,end", false, "", "", true, false},
      {"begin,s09,setflashloop,s02-flash,loop,s02-config1,end", false, "", "", true, false},
  };
  // The list's instructions sit at items[1] through items[count()], so the join starts at 1.
  const auto joined = [](const InstructionList& list) {
    std::string text;
    for (std::int32_t i = 1; i <= list.count(); ++i) text += (i > 1 ? "," : "") + list.items[static_cast<std::size_t>(i)];
    return text;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    const ProgramPlan plan = PlanProgramAll(SplitInstructions(c.program));
    EXPECT_EQ(plan.split, c.split);
    EXPECT_EQ(plan.erasesFlash, c.erasesFlash);
    EXPECT_EQ(plan.erasesEeprom, c.erasesEeprom);
    // An unsplit plan is only checked for its flags.
    if (!c.split) continue;
    EXPECT_EQ(joined(plan.memory), c.memory);
    EXPECT_EQ(joined(plan.config), c.config);
  }
  // FlashPageEnd gives the last index of the page holding a word: word 16 with 16-word pages lies
  // in 16 to 31. −1, meaning no data, stays −1, and a page size of 1 returns the word itself.
  EXPECT_EQ(FlashPageEnd(-1, 16), -1);
  EXPECT_EQ(FlashPageEnd(0, 16), 15);
  EXPECT_EQ(FlashPageEnd(16, 16), 31);
  EXPECT_EQ(FlashPageEnd(5, 1), 5);
}

// With verify off, Program All runs only its program algorithm: one power-on, no reads, and the
// plain status.
TEST_F(VerifyAfterProgramming, OffProgramsOnlyAsBefore) {
  engine.setVerifyAfterProgramming(false);
  engine.StartProgramAll();
  const std::vector<std::uint8_t> run = answerUntilDone();
  EXPECT_EQ(requests(run, kRequestReadWord), 0);
  EXPECT_EQ(requests(run, 101), 1);
  EXPECT_EQ(host.status, "Chip programmed. 0.00 seconds elapsed...");
  EXPECT_TRUE(host.messages.empty());
}

// A verify algorithm with an over-long wait, or none at all, is refused when Program All starts.
// Nothing is sent, nothing stays locked, and exactly one message is shown. Instruction numbers
// count from 1, begin included.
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

// A missing loop in the verify algorithm is only found once the verify half runs. The message
// therefore names the verify algorithm, and says that the voltages were switched off rather than
// that nothing was sent.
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
