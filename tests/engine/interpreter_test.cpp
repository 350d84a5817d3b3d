// SPDX-License-Identifier: GPL-3.0-or-later
// The step procedure and the control instructions, driven through the starters and
// OnReceive the way the window and the serial port drive them.
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace halvren::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Wraps a brace list of answer bytes in the vector that OnReceive takes, as one notification from
// the port.
void receive(Engine& engine, std::initializer_list<std::uint8_t> bytes) {
  const Bytes b(bytes);
  engine.OnReceive(b);
}

// Traces one run request by request, one answer byte per step. Begin powers on; a write sends 104
// with its code, then 105 with the buffer word. A read sends 104 with its code, then 106, and
// takes three answer bytes. End sends 103, and the answer to it completes the run. The fake clock
// never moves, so 0.00 seconds are reported.
TEST_F(EngineTest, ExchangeExampleByteForByte) {
  useScript("begin,s12-flash,temp=s34,end");
  engine.StartProgramAll();
  // 101 is the power-on byte for kVddBeforeVpp, the fixture's sequence.
  EXPECT_EQ(link.take(), (Bytes{101}));
  EXPECT_TRUE(link.notificationOn);
  EXPECT_EQ(engine.state().operation, Operation::Program);
  receive(engine, {0});
  EXPECT_EQ(link.take(), (Bytes{104, 0x12}));
  receive(engine, {0});
  // Word 0 of a blank buffer is 3FFFh, sent low byte first (255, 63). Sending it advances the
  // address counter.
  EXPECT_EQ(link.take(), (Bytes{105, 255, 63}));
  EXPECT_EQ(engine.state().addressCounter, 1);
  receive(engine, {0});
  EXPECT_EQ(link.take(), (Bytes{104, 0x34}));
  receive(engine, {0});
  EXPECT_EQ(link.take(), (Bytes{106}));
  // Each of the three answer bytes of a word read is its own step: low byte, high byte, then a
  // final byte that moves on.
  receive(engine, {0x34});
  EXPECT_EQ(link.take(), Bytes{});
  EXPECT_TRUE(link.notificationOn);  // steps that send nothing still switch it back on
  receive(engine, {0x12});
  EXPECT_EQ(link.take(), Bytes{});
  receive(engine, {0xEE});
  EXPECT_EQ(link.take(), (Bytes{103}));
  EXPECT_EQ(engine.state().tempWord, 0x1234);
  EXPECT_TRUE(host.locked);
  receive(engine, {0});
  EXPECT_EQ(link.take(), Bytes{});
  EXPECT_FALSE(link.notificationOn);  // the completion step leaves it off
  EXPECT_FALSE(engine.running());
  EXPECT_EQ(engine.state().operation, Operation::None);
  EXPECT_FALSE(host.locked);
  EXPECT_EQ(host.status, "Chip programmed. 0.00 seconds elapsed...");
  EXPECT_EQ(link.discards, 1);  // pending input is thrown away before the first request
}

// Answer bytes are consumed one step per byte, even when they arrive in one notification. So the
// 103 sent after the read's final byte is answered by the fourth byte of the same call.
TEST_F(EngineTest, SeveralBytesInOneNotificationMakeOneStepEachInOrder) {
  useScript("begin,temp=s01,end");
  engine.StartEraseAll();
  receive(engine, {0});
  receive(engine, {0});
  EXPECT_EQ(link.take(), (Bytes{101, 104, 1, 106}));
  receive(engine, {0xCD, 0xAB, 0x00, 0x00});  // low, high, final, then the answer to 103
  EXPECT_EQ(engine.state().tempWord, 0xABCD);
  EXPECT_EQ(link.take(), (Bytes{103}));
  EXPECT_FALSE(engine.running());
  EXPECT_EQ(host.status, "Chip erased. 0.00 seconds elapsed...");
}

// kVppBeforeVdd switches the voltages on with 102 instead of 101.
TEST_F(EngineTest, VoltageSequenceChoosesThePowerOnByte) {
  useScript("begin,end");
  model.voltageSequence = kVppBeforeVdd;
  engine.StartEraseAll();
  EXPECT_EQ(link.take(), (Bytes{102}));
}

// With every word blank, calcflash sets flashLast to −1. setflashloop then skips the loop body, so
// no word is written. The control steps each send one 100 here, as the wire shows.
TEST_F(EngineTest, CalcFlashOverABlankBufferSkipsTheLoop) {
  useScript("begin,calcflash,setflashloop,s02-flash,loop,end");
  engine.StartProgramAll();
  const Bytes wire = answerUntilDone();
  EXPECT_EQ(engine.state().flashLast, -1);
  EXPECT_EQ(engine.state().addressCounter, 0);
  EXPECT_EQ(wire, (Bytes{101, 100, 100, 103}));
  EXPECT_EQ(host.status, "Chip programmed. 0.00 seconds elapsed...");
}

// flashLast is the highest index whose word is not blank, here 2. The loop writes words 0 to 2,
// and the blank word 1 goes out as 3FFFh.
TEST_F(EngineTest, CalcFlashFindsTheLastProgrammedWordAndTheLoopWritesUpToIt) {
  useScript("begin,calcflash,setflashloop,s02-flash,s06,loop,end");
  buffer.flash[0] = 0x0123;
  buffer.flash[2] = 0x2345;
  engine.StartProgramAll();
  const Bytes wire = answerUntilDone();
  EXPECT_EQ(engine.state().flashLast, 2);
  // Every pass is framed by a 100 at each end, and leaving the loop sends one more 100 before
  // end's 103.
  const Bytes expected{101, 100,  // begin, calcflash
                       100, 104, 2, 105, 0x23, 0x01, 104, 6, 100,  // word 0, then "loop"
                       100, 104, 2, 105, 0xFF, 0x3F, 104, 6, 100,  // word 1
                       100, 104, 2, 105, 0x45, 0x23, 104, 6, 100,  // word 2
                       100, 103};                                  // loop exit, end
  EXPECT_EQ(wire, expected);
  EXPECT_EQ(engine.state().addressCounter, 0);  // reset by the loop exit
  // Progress during the loop shows the words sent out of flashLast + 1: "F:1/3" after word 0,
  // "F:3/3" after word 2.
  EXPECT_EQ(host.statusHistory[1], "F:1/3");
  EXPECT_EQ(host.statusHistory[3], "F:3/3");
}

// calcflashpage rounds flashLast up to the last word of its page. Word 9 with 8-word pages lies in
// words 8 to 15, so flashLast is 15. A written 0 counts as data, since only 3FFFh is blank.
TEST_F(EngineTest, CalcFlashPageCoversThePageOfTheLastWord) {
  useScript("begin,calcflashpage,end");
  model.pageSize = 8;
  buffer.flash[9] = 0;
  engine.StartProgramAll();
  answerUntilDone();
  EXPECT_EQ(engine.state().flashLast, 15);

  resetBuffer(buffer);
  engine.StartProgramAll();
  answerUntilDone();
  EXPECT_EQ(engine.state().flashLast, -1);  // a buffer without FLASH data writes no page
}

// An all-blank EEPROM gives −1. Otherwise eepromLast is the index of the highest programmed byte.
TEST_F(EngineTest, CalcEepromFindsTheLastProgrammedByte) {
  useScript("begin,calceeprom,end");
  engine.StartProgramAll();
  answerUntilDone();
  EXPECT_EQ(engine.state().eepromLast, -1);
  buffer.eeprom[5] = 0x12;
  engine.StartProgramAll();
  answerUntilDone();
  EXPECT_EQ(engine.state().eepromLast, 5);
}

// The ifpage block runs when the address counter, after a word, is a nonzero multiple of the page
// size. With 4-word pages and 8 words that happens after words 4 and 8. Counting each 104 followed
// by 8 finds these commits, since the blank words sent are FFh and 3Fh.
TEST_F(EngineTest, PageBlockRunsAfterEveryCompletePageButNotAtAddressZero) {
  useScript("begin,setflashloop,s02-flash,ifpage,s08,endifpage,s06,loop,end");
  model.pageSize = 4;
  buffer.flashSize = 8;
  resetBuffer(buffer);
  engine.StartProgramAll();
  const Bytes wire = answerUntilDone();
  int commits = 0;
  for (std::size_t i = 0; i + 1 < wire.size(); ++i)
    if (wire[i] == 104 && wire[i + 1] == 8) ++commits;
  EXPECT_EQ(commits, 2);  // after words 4 and 8
  EXPECT_FALSE(engine.running());
  EXPECT_EQ(host.status, "Chip programmed. 0.00 seconds elapsed...");
}

// Reads store the answered words into the buffer in order: two FLASH words, then two EEPROM bytes.
// Each loop's counter starts at zero again.
TEST_F(EngineTest, FlashLoopThenEepromLoopEachStartAtZero) {
  useScript("begin,setflashloop,flash=s04,loop,seteepromloop,eeprom=s05,loop,end");
  buffer.flashSize = 2;
  buffer.eepromSize = 2;
  resetBuffer(buffer);
  words = {0x0001, 0x0002, 0x1234, 0x1256};
  engine.StartReadAll();
  answerUntilDone();
  EXPECT_EQ(buffer.flash, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(buffer.eeprom, (std::vector<std::int32_t>{0x34, 0x56}));  // low byte only
  EXPECT_EQ(host.status, "Chip read. 0.00 seconds elapsed...");
}

// wprog sleeps the model's programming time, 7 ms here. The others sleep their decoded wait. A
// half rounds to the even neighbour, so "w 2.5" sleeps 2 ms, while "w 7.5" decodes to 8.
TEST_F(EngineTest, WaitsBlockForTheirTimeBeforeTheNextRequest) {
  useScript("begin,wprog,w25,w,w 2.5,end");
  model.programmingTime = 7;
  engine.StartEraseAll();
  answerUntilDone();
  EXPECT_EQ(clock.sleeps, (std::vector<int>{7, 25, 0, 2}));
}

// The empty item between the commas is an unrecognized instruction. It shows an error whose text
// quotes it, ends the application, and stops the run with no further bytes. Later answers are
// ignored and notifications stay off.
TEST_F(EngineTest, UnrecognizedInstructionShowsItsMessageAndEndsTheApplication) {
  useScript("begin,,end");
  engine.StartProgramAll();
  link.take();
  receive(engine, {0});
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Unrecognized symbolic instruction ''.\r\nThe program must end.");
  EXPECT_EQ(host.messages[0].kind, kMessageError);
  EXPECT_TRUE(host.ended);
  EXPECT_EQ(link.take(), Bytes{});  // nothing more is sent, not even power off
  receive(engine, {0});
  EXPECT_EQ(link.take(), Bytes{});
  EXPECT_FALSE(link.notificationOn);
}

// The first item is not what fails here: after the first answer, the message names ' end' with its
// leading blank, because items are not trimmed.
TEST_F(EngineTest, InstructionWithLeadingBlankIsUnrecognized) {
  model.programInstructions = SplitInstructions("BEGIN, end");
  engine.StartProgramAll();
  receive(engine, {0});
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Unrecognized symbolic instruction ' end'.\r\nThe program must end.");
  EXPECT_TRUE(host.ended);
}

// While the test switch is on, the window stays locked, an answer byte is only stored in
// receivedByte, and the starters are refused. Switching off sends 103 and unlocks.
TEST_F(EngineTest, TestVppSwitchesVoltagesAndLock) {
  engine.ToggleVppTest();
  EXPECT_EQ(link.take(), (Bytes{101}));
  EXPECT_TRUE(host.locked);
  EXPECT_EQ(host.status, "Vpp and Vdd voltages turned ON!");
  receive(engine, {7});  // the answer changes nothing while the switch is on
  EXPECT_EQ(link.take(), Bytes{});
  EXPECT_EQ(engine.state().receivedByte, 7);
  engine.StartProgramAll();  // refused while the switch is on
  EXPECT_EQ(link.take(), Bytes{});
  engine.ToggleVppTest();
  EXPECT_EQ(link.take(), (Bytes{103}));
  EXPECT_FALSE(host.locked);
  EXPECT_FALSE(engine.state().vppTestOn);
  EXPECT_EQ(host.status, "Vpp and Vdd voltages turned OFF!");
}

// A toggle during a run is refused with a status naming the operation. The run then goes on to
// completion and unlocks as usual.
TEST_F(EngineTest, TestVppDoesNothingWhileARunIsUnderWay) {
  useScript("begin,end");
  engine.StartEraseAll();
  link.take();
  engine.ToggleVppTest();
  EXPECT_FALSE(engine.state().vppTestOn);
  EXPECT_EQ(link.take(), Bytes{});
  EXPECT_EQ(host.status, "Test Vpp ignored: Erase All is under way.");
  EXPECT_TRUE(host.locked);
  receive(engine, {0});
  EXPECT_EQ(link.take(), (Bytes{103}));
  receive(engine, {0});
  EXPECT_EQ(host.status, "Chip erased. 0.00 seconds elapsed...");
  EXPECT_FALSE(host.locked);
}

// The switch checks the port before sending or locking. Its status names the port as COM3, unlike
// the starters' "Serial port 3 error!".
TEST_F(EngineTest, TestVppOnAClosedPortSendsNothingAndLocksNothing) {
  port.PortReady = false;
  engine.ToggleVppTest();
  EXPECT_EQ(link.take(), Bytes{});
  EXPECT_FALSE(engine.state().vppTestOn);
  EXPECT_FALSE(host.locked);
  EXPECT_EQ(host.lockCount, 0);
  EXPECT_EQ(host.status, "Serial port COM3 is not open!");
  // With the port back, the switch works again.
  port.PortReady = true;
  engine.ToggleVppTest();
  EXPECT_EQ(link.take(), (Bytes{101}));
  EXPECT_TRUE(engine.state().vppTestOn);
}

// Switching off does not depend on the port, so a switch left on can always be cleared, and the
// window unlocked.
TEST_F(EngineTest, TestVppSwitchedOnBeforeThePortFailedStillSwitchesOff) {
  engine.ToggleVppTest();
  link.take();
  port.PortReady = false;
  engine.ToggleVppTest();
  EXPECT_FALSE(engine.state().vppTestOn);
  EXPECT_FALSE(host.locked);
  EXPECT_EQ(host.status, "Vpp and Vdd voltages turned OFF!");
}

// ResetToIdle returns the phase to SendCommand, the operation to None and the switch to off,
// whatever was under way.
TEST_F(EngineTest, ResetToIdleClearsTheRunAndTheSwitch) {
  engine.ToggleVppTest();
  engine.ResetToIdle();
  EXPECT_FALSE(engine.state().vppTestOn);
  EXPECT_EQ(engine.state().phase, Phase::SendCommand);
  EXPECT_EQ(engine.state().operation, Operation::None);
  EXPECT_FALSE(engine.running());
}

}  // namespace
}  // namespace halvren::test
