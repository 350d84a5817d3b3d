// SPDX-License-Identifier: GPL-3.0-or-later
// Runs that cannot go on: no answer, a dead port, a script that cannot be carried out.
// Each ends with the controls unlocked and says why.
#include <gtest/gtest.h>

#include <functional>

#include "engine_fixture.h"

namespace halvren::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST_F(EngineTest, ReplyTimeoutAbandonsWithPowerOffAndNoReport) {
  useScript("begin,setflashloop,temp=s04,checkflash,loop,end");
  words = {0};
  engine.StartVerify();
  answerUntilDone(3);  // a few answers, then the programmer falls silent
  ASSERT_TRUE(engine.running());
  ASSERT_TRUE(engine.awaitingAnswer());
  link.take();
  engine.OnReplyTimeout();
  EXPECT_EQ(link.take(), (Bytes{103}));
  EXPECT_FALSE(engine.running());
  EXPECT_FALSE(host.locked);
  EXPECT_FALSE(link.notificationOn);
  EXPECT_EQ(engine.state().operation, Operation::None);
  EXPECT_EQ(host.status, "The programmer on serial port COM3 did not answer. Verify aborted.");
  EXPECT_TRUE(host.messages.empty());  // an aborted check shows no report
  const Bytes late{0, 0, 0};
  engine.OnReceive(late);  // late answers start nothing
  EXPECT_TRUE(link.written.empty());
  engine.OnReplyTimeout();  // nor does a second timeout
  EXPECT_TRUE(link.written.empty());
}

TEST_F(EngineTest, ReplyTimeoutWhileIdleDoesNothing) {
  engine.OnReplyTimeout();
  EXPECT_TRUE(link.written.empty());
  EXPECT_TRUE(host.statusHistory.empty());
}

TEST_F(EngineTest, BufferKeepsWhatAnAbortedReadDelivered) {
  useScript("begin,setflashloop,flash=s04,loop,end");
  words = {0x0111, 0x0222};
  engine.StartReadAll();
  answerUntilDone(6);
  engine.OnReplyTimeout();
  EXPECT_EQ(buffer.flash[0], 0x0111);
  EXPECT_EQ(host.status, "The programmer on serial port COM3 did not answer. Read All aborted.");
}

TEST_F(EngineTest, LinkFailureWhileAwaitingEndsTheRunAndBlocksNewOnes) {
  useScript("begin,s02-flash,end");
  engine.StartProgramAll();
  link.take();
  engine.OnLinkFailure();
  EXPECT_FALSE(port.PortReady);
  EXPECT_FALSE(engine.running());
  EXPECT_FALSE(host.locked);
  EXPECT_TRUE(link.written.empty());  // the port is gone: nothing is written to it
  EXPECT_EQ(host.status, "Serial port COM3 error! Program All aborted.");
  engine.StartProgramAll();
  EXPECT_EQ(host.status, "Serial port 3 error!");
  EXPECT_TRUE(link.written.empty());
}

TEST_F(EngineTest, LinkFailureWhileIdleOnlyReportsThePort) {
  engine.OnLinkFailure();
  EXPECT_FALSE(port.PortReady);
  EXPECT_EQ(host.status, "Serial port COM3 error!");
  EXPECT_EQ(host.unlockCount, 0);
}

// A host whose event loop reports the port's failure during a step, as a real one can.
class FailingHost : public FakeUiHost {
 public:
  void yieldToEventLoop() override {
    FakeUiHost::yieldToEventLoop();
    if (onYield) std::exchange(onYield, nullptr)();
  }
  std::function<void()> onYield;
};

// An engine over that host, the recording link and the fake clock; each test sets up
// the buffer and the model it needs.
class EngineFailureInStep : public ::testing::Test {
 protected:
  EngineFailureInStep() { port.PortReady = true; }

  MemoryBuffer buffer;
  ActiveModel model;
  PortState port;
  FailingHost host;
  FakeByteLink link;
  FakeClock clock;
  Engine engine{buffer, model, port, host, link, clock};
};

TEST_F(EngineFailureInStep, LinkFailureDuringAStepEndsTheRunAfterIt) {
  buffer.flashSize = 4;
  resetBuffer(buffer);
  model.voltageSequence = kVddBeforeVpp;
  model.programInstructions = SplitInstructions("begin,s02-flash,end");
  port.PortNumber = 5;
  engine.StartProgramAll();
  host.onYield = [&] { engine.OnLinkFailure(); };
  const Bytes answer{0};
  engine.OnReceive(answer);  // the step sending 104, 02 sees the port fail in its first yield
  EXPECT_FALSE(engine.running());
  EXPECT_FALSE(host.locked);
  EXPECT_FALSE(link.notificationOn);
  EXPECT_EQ(engine.state().operation, Operation::None);
  EXPECT_EQ(host.status, "Serial port COM5 error! Program All aborted.");
}

// Found by fuzzing (control bytes 00 00 00 02, script 85 2E): Test Vpp clicked while
// the starter services the window used to leave a run that ignored every answer, with
// the controls locked and the switch refusing to turn off.
TEST_F(EngineFailureInStep, TestVppClickedWhileAnOperationStartsKeepsTheSwitchInCharge) {
  buffer.flashSize = 8;
  resetBuffer(buffer);
  model.voltageSequence = kVddBeforeVpp;
  model.programInstructions = SplitInstructions("\x85.");
  host.onYield = [&] { engine.ToggleVppTest(); };
  engine.StartProgramAll();
  EXPECT_FALSE(engine.running());
  EXPECT_TRUE(engine.state().vppTestOn);
  EXPECT_TRUE(host.locked);
  EXPECT_EQ(link.take(), Bytes{101});
  EXPECT_EQ(host.status, "Vpp and Vdd voltages turned ON!");
  EXPECT_TRUE(host.messages.empty());

  engine.ToggleVppTest();
  EXPECT_FALSE(engine.state().vppTestOn);
  EXPECT_FALSE(host.locked);
  EXPECT_EQ(link.take(), Bytes{103});

  model.programInstructions = SplitInstructions("begin,end");
  engine.StartProgramAll();
  EXPECT_TRUE(engine.awaitingAnswer());
  EXPECT_EQ(link.take(), Bytes{101});
}

// Found by fuzzing (control bytes 09 52 00 12, script "begin,"): Test Vpp clicked
// during the power-off of an aborted run was left on with the controls unlocked.
TEST_F(EngineFailureInStep, TestVppClickedWhileARunIsAbortedKeepsTheLock) {
  buffer.flashSize = 100;
  resetBuffer(buffer);
  model.voltageSequence = kVoltageUnset;
  model.verifyInstructions = SplitInstructions("begin,");
  engine.StartVerify();
  ASSERT_FALSE(engine.running());
  ASSERT_FALSE(host.locked);
  ASSERT_EQ(host.messages.size(), 1u);  // the voltage sequence problem

  // The same abort with the click arriving in the yield after the power-off byte.
  model.voltageSequence = kVddBeforeVpp;
  model.verifyInstructions = SplitInstructions("begin,");
  engine.StartVerify();
  ASSERT_TRUE(engine.awaitingAnswer());
  link.take();
  host.onYield = [&] { engine.ToggleVppTest(); };
  engine.OnReplyTimeout();
  EXPECT_FALSE(engine.running());
  EXPECT_TRUE(engine.state().vppTestOn);
  EXPECT_TRUE(host.locked);
  EXPECT_EQ(link.take(), (Bytes{103, 101}));

  engine.ToggleVppTest();
  EXPECT_FALSE(host.locked);
  EXPECT_EQ(link.take(), Bytes{103});
}

TEST_F(EngineFailureInStep, ReplyTimeoutDuringAStepIsIgnored) {
  // A script wait ends in a yield; a timer that fires there must not end the run,
  // since the step re-arms it when it has sent its request.
  model.voltageSequence = kVddBeforeVpp;
  model.eraseInstructions = SplitInstructions("begin,w1000,end");
  engine.StartEraseAll();
  EXPECT_TRUE(engine.awaitingAnswer());
  link.take();
  host.onYield = [&] {
    EXPECT_FALSE(engine.awaitingAnswer());
    engine.OnReplyTimeout();
  };
  const Bytes answer{0};
  engine.OnReceive(answer);
  EXPECT_EQ(link.take(), Bytes{100});
  EXPECT_TRUE(engine.running());
  EXPECT_TRUE(engine.awaitingAnswer());
  EXPECT_TRUE(host.locked);
  EXPECT_EQ(clock.sleeps, std::vector<int>{1000});
}

struct MalformedCase {
  const char* script;
  void (Engine::*start)();
  const char* what;     // the start of the message: instruction, position, operation
  const char* problem;  // the rest of its first line
  Bytes wire;           // every byte sent, ending with the power off
};

TEST_F(EngineTest, MalformedScriptsAreAbandonedWithAMessage) {
  const MalformedCase cases[] = {
      {"begin,setflashloop,s02-flash,end", &Engine::StartProgramAll,
       "Instruction 2 of the Program All algorithm, 'setflashloop',", " has no later 'loop'.", {101, 103}},
      {"begin,seteepromloop,s03-eeprom,end", &Engine::StartProgramAll,
       "Instruction 2 of the Program All algorithm, 'seteepromloop',", " has no later 'loop'.", {101, 103}},
      {"begin,ifpage,s08,end", &Engine::StartProgramAll,
       "Instruction 2 of the Program All algorithm, 'ifpage',", " has no later 'endifpage'.", {101, 103}},
      {"begin,s02-flash,loop,end", &Engine::StartProgramAll,
       "Instruction 3 of the Program All algorithm, 'loop',", " has no loop opener before it.",
       {101, 104, 2, 105, 255, 63, 103}},
      {"begin,setflashloop,s06,loop,end", &Engine::StartEraseAll,
       "Instruction 4 of the Erase All algorithm, 'loop',",
       " closes a loop whose body moves no FLASH, EEPROM or user ID address, so the loop would never end.",
       {101, 100, 104, 6, 103}},
      {"begin,szz,end", &Engine::StartVerify,
       "Instruction 2 of the Verify algorithm, 'szz',", " has a command code that is not two hexadecimal digits.",
       {101, 103}},
      {"begin,s0g-flash,end", &Engine::StartProgramAll,
       "Instruction 2 of the Program All algorithm, 's0g-flash',",
       " has a command code that is not two hexadecimal digits.", {101, 103}},
      {"begin,flash=s0,end", &Engine::StartReadAll,
       "Instruction 2 of the Read All algorithm, 'flash=s0',",
       " has a command code that is not two hexadecimal digits.", {101, 103}},
      {"begin,temp=s,checkflash,end", &Engine::StartBlankCheck,
       "Instruction 2 of the Blank Check algorithm, 'temp=s',",
       " has a command code that is not two hexadecimal digits.", {101, 103}},
      {"begin,s00-3ffg,end", &Engine::StartProgramAll,
       "Instruction 2 of the Program All algorithm, 's00-3ffg',",
       " has a data word that is not four hexadecimal digits.", {101, 103}},
      {"begin,s00-config1,end", &Engine::StartProgramAll,
       "Instruction 2 of the Program All algorithm, 's00-config1',",
       " would send the value -1, which is not a 16-bit word.", {101, 103}},
      {"begin,eeprom=s05,end", &Engine::StartReadAll,
       "Instruction 2 of the Read All algorithm, 'eeprom=s05',",
       " addresses EEPROM byte 0, outside the 0 bytes of the model.", {101, 103}},
      {"begin,w-5,end", &Engine::StartEraseAll,
       "Instruction 2 of the Erase All algorithm, 'w-5',", " asks for a negative wait of -5 ms.", {101, 103}},
      {"begin,calcflashpage,end", &Engine::StartProgramAll,
       "Instruction 2 of the Program All algorithm, 'calcflashpage',",
       " needs a page size of at least 1, but the model's page size is 0.", {101, 103}},
      {"begin,checkdeviceid,end", &Engine::StartProgramAll,
       "Instruction 2 of the Program All algorithm, 'checkdeviceid',",
       " does not directly follow the 'temp=' read of the device ID word.", {101, 103}},
      {"begin,temp=s04,s06,checkdeviceid,end", &Engine::StartEraseAll,
       "Instruction 4 of the Erase All algorithm, 'checkdeviceid',",
       " does not directly follow the 'temp=' read of the device ID word.", {101, 104, 4, 106, 104, 6, 103}},
      {"begin,setflashloop,temp=s04,checkdeviceid,s06,loop,end", &Engine::StartVerify,
       "Instruction 4 of the Verify algorithm, 'checkdeviceid',",
       " comes after instruction 2, 'setflashloop', where the chip may already have been changed.",
       {101, 100, 104, 4, 106, 103}},
      {"begin,s02-flash,temp=s04,checkdeviceid,end", &Engine::StartProgramAll,
       "Instruction 4 of the Program All algorithm, 'checkdeviceid',",
       " comes after instruction 2, 's02-flash', where the chip may already have been changed.",
       {101, 104, 2, 105, 255, 63, 104, 4, 106, 103}},
      {"begin,setflashloop,s02-flash,ifpage,endifpage,loop,end", &Engine::StartProgramAll,
       "Instruction 4 of the Program All algorithm, 'ifpage',",
       " needs a page size of at least 1, but the model's page size is 0.", {101, 100, 104, 2, 105, 255, 63, 103}},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.script);
    buffer.eepromSize = 0;
    buffer.configErased = {0, -1, -1};
    resetBuffer(buffer);
    model.pageSize = 0;
    useScript(c.script);
    host.messages.clear();
    link.take();
    (engine.*c.start)();
    const Bytes wire = answerUntilDone();
    EXPECT_EQ(wire, c.wire);
    EXPECT_FALSE(engine.running());
    EXPECT_FALSE(host.locked);
    EXPECT_FALSE(host.ended);
    EXPECT_EQ(engine.state().operation, Operation::None);
    ASSERT_EQ(host.messages.size(), 1u);
    const std::string title = std::string(c.what).find("Program All") != std::string::npos ? "Program All"
                              : std::string(c.what).find("Read All") != std::string::npos ? "Read All"
                              : std::string(c.what).find("Erase All") != std::string::npos ? "Erase All"
                              : std::string(c.what).find("Blank Check") != std::string::npos ? "Blank Check"
                                                                                              : "Verify";
    EXPECT_EQ(host.messages[0].text, std::string(c.what) + c.problem + "\r\n" + title +
                                         " aborted; the programmer voltages were switched off.");
    EXPECT_EQ(host.messages[0].kind, kMessageError);
    EXPECT_EQ(host.status, title + " aborted: error in the algorithm.");
  }
}

TEST_F(EngineTest, LoopBeyondTheFlashArrayStopsAtItsEnd) {
  // A FLASH size that is not a multiple of the page size makes calcflashpage overshoot.
  useScript("begin,calcflashpage,setflashloop,s02-flash,loop,end");
  buffer.flashSize = 10;
  resetBuffer(buffer);
  buffer.flash[9] = 0x0042;
  model.pageSize = 8;
  engine.StartProgramAll();
  const Bytes wire = answerUntilDone();
  EXPECT_EQ(engine.state().flashLast, 15);
  int words = 0;
  for (std::uint8_t b : wire) words += b == kRequestWord;
  EXPECT_EQ(words, 10);  // words 0 to 9, and no command for word 10
  EXPECT_EQ(Bytes(wire.end() - 2, wire.end()), (Bytes{100, 103}));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text,
            "Instruction 4 of the Program All algorithm, 's02-flash', addresses FLASH word 10, outside the 10 words of "
            "the model.\r\nProgram All aborted; the programmer voltages were switched off.");
  EXPECT_FALSE(host.locked);
}

TEST_F(EngineTest, OnlyTheFirstLoopAfterItsOpenerClosesIt) {
  // A second "loop" would go back to the finished loop's opener with the address reset.
  useScript("begin,setflashloop,s02-flash,loop,loop,end");
  engine.StartProgramAll();
  const Bytes wire = answerUntilDone(2000);
  EXPECT_FALSE(engine.running());
  int words = 0;
  for (std::uint8_t b : wire) words += b == kRequestWord;
  EXPECT_EQ(words, buffer.flashSize);
  EXPECT_EQ(wire.back(), 103);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text,
            "Instruction 5 of the Program All algorithm, 'loop', is not the first 'loop' after its loop opener.\r\n"
            "Program All aborted; the programmer voltages were switched off.");
  EXPECT_FALSE(host.locked);
}

TEST_F(EngineTest, ScriptWithALongWaitIsRefusedBeforeAnyByte) {
  struct Case {
    const char* script;
    const char* instruction;
  };
  const Case cases[] = {
      {"begin,s02-flash,w1001,end", "Instruction 3 of the Program All algorithm, 'w1001', asks for a wait of 1001 ms"},
      {"begin,w20000,s02-flash,w2147483647,end",
       "Instruction 2 of the Program All algorithm, 'w20000', asks for a wait of 20000 ms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    host.messages.clear();
    useScript(c.script);
    engine.StartProgramAll();
    EXPECT_TRUE(link.take().empty());
    EXPECT_FALSE(engine.running());
    EXPECT_FALSE(host.locked);
    EXPECT_TRUE(clock.sleeps.empty());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, std::string(c.instruction) +
                                         ", longer than the 1000 ms a step may wait.\r\n"
                                         "Program All aborted; nothing was sent to the programmer.");
    EXPECT_EQ(host.status, "Program All aborted: error in the algorithm.");
  }
  // A second's wait is still a wait.
  useScript("begin,w1000,end");
  engine.StartProgramAll();
  answerUntilDone();
  EXPECT_EQ(clock.sleeps, std::vector<int>{1000});
  EXPECT_EQ(host.status.substr(0, 17), "Chip programmed. ");
}

TEST_F(EngineTest, ProgrammingTimeOutsideItsRangeIsNotWaited) {
  useScript("begin,s02-flash,wprog,end");
  model.programmingTime = 0;  // what activation leaves for a progtime it refuses
  engine.StartProgramAll();
  const Bytes wire = answerUntilDone();
  EXPECT_EQ(wire, (Bytes{101, 104, 2, 105, 255, 63, 103}));
  EXPECT_TRUE(clock.sleeps.empty());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text,
            "Instruction 3 of the Program All algorithm, 'wprog', waits the model's programming time of 0 ms, outside "
            "1 to 30 ms.\r\nProgram All aborted; the programmer voltages were switched off.");
}

TEST_F(EngineTest, UnknownVoltageSequenceSendsNothingAndNamesTheModel) {
  useScript("begin,end");
  model.name = "PIC16F1847";
  model.voltageSequence = kVoltageUnset;
  engine.StartProgramAll();
  EXPECT_EQ(link.take(), Bytes{});
  EXPECT_FALSE(engine.running());
  EXPECT_EQ(engine.state().operation, Operation::None);
  expectEndedWith("Program All aborted: error in the algorithm.",
                  "The model PIC16F1847 has no valid voltage sequence: its 'voltageseq:' must be vddvpp or vppvdd.\r\n"
                  "Program All aborted; the programmer voltages were not switched on.", kMessageError);
}

TEST_F(EngineTest, AbandonedRunRedrawsTheGrids) {
  // Timeout, dead port and a script fault each leave the buffer as the grids must show it.
  struct Case {
    const char* script;
    std::function<void()> abandon;
  };
  const Case cases[] = {
      {"begin,setflashloop,flash=s04,loop,end", [&] { engine.OnReplyTimeout(); }},
      {"begin,setflashloop,flash=s04,loop,end", [&] { engine.OnLinkFailure(); }},
      {"begin,setflashloop,flash=s04,s0g-flash,loop,end", [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    port.PortReady = true;
    useScript(c.script);
    words = {0x0111, 0x0222};
    link.take();  // the previous case's power-off
    engine.StartReadAll();
    const int redrawsBefore = host.redraws;  // the emptied buffer, drawn at the start
    answerUntilDone(6);
    c.abandon();
    ASSERT_FALSE(engine.running());
    EXPECT_EQ(buffer.flash[0], 0x0111);
    EXPECT_GT(host.redraws, redrawsBefore);
    EXPECT_FALSE(host.locked);
  }
}

}  // namespace
}  // namespace halvren::test
