// SPDX-License-Identifier: GPL-3.0-or-later
// The factory calibration of the PIC12F629 family through the engine: the OSCCAL word
// and the bandgap bits read before the erase, written back after it in place of the
// image's, left out of Verify and Blank Check, and named when a run fails after the
// erase. Also the check of a part without a device ID.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace halvren::test {
namespace {

// What the engine sent to the chip: each ICSP command with the data word that followed
// it (-1 when none did).
struct ChipCommand {
  int code;
  int data;
};

std::vector<ChipCommand> chipCommandsIn(const std::vector<std::uint8_t>& bytes) {
  std::vector<ChipCommand> commands;
  for (std::size_t i = 0; i < bytes.size(); i += 1 + static_cast<std::size_t>(RequestOperandBytes(bytes[i]))) {
    if (bytes[i] == kRequestCommand && i + 1 < bytes.size()) commands.push_back({bytes[i + 1], -1});
    if (bytes[i] == kRequestWord && i + 2 < bytes.size() && !commands.empty())
      commands.back().data = bytes[i + 1] + 256 * bytes[i + 2];
  }
  return commands;
}

constexpr int kOscCal = 15;  // the last of the fixture's 16 FLASH words

class CalibrationTest : public EngineTest {
 protected:
  CalibrationTest() {
    model.name = "PIC12F675";
    model.oscCalWord = kOscCal;
    model.bandgapBits = 0x3000;
    buffer.map.oscCalWord = kOscCal;
    for (std::size_t i = 0; i < buffer.flash.size(); ++i) buffer.flash[i] = static_cast<std::int32_t>(0x0100 + i);
    buffer.flash[kOscCal] = 0x34AA;  // an image's own OSCCAL value, which must not reach the chip
    buffer.config[1] = 0x3FF4;
  }
  static constexpr char kSave[] = "begin,s06,bandgap=s04,end,begin,walkosccal,osccal=s04,s00-3fff,s09,w10";
};

TEST_F(CalibrationTest, ProgramWritesTheChipsValuesBackInPlaceOfTheImages) {
  useScript(std::string(kSave) +
            ",end,begin,calcflash,setflashloop,s02-flash,s08,wprog,s06,loop,end,begin,walkosccal,s02-osccal,s08,"
            "wprog,s00-3fff,s06,s02-config1,s08,wprog,end");
  words = {0x2FFF, 0x3480};  // the configuration word (bandgap 10b), then OSCCAL
  engine.StartProgramAll();
  const std::vector<ChipCommand> sent = chipCommandsIn(answerUntilDone());
  ASSERT_EQ(engine.result().outcome, RunOutcome::Completed) << engine.result().message;

  std::vector<int> loads;
  int increments = 0, incrementsBeforeRestore = -1, ownWrites = 0;
  for (const ChipCommand& c : sent) {
    if (c.code == 0x06) ++increments;
    if (c.code == 0x02) {
      loads.push_back(c.data);
      if (c.data == 0x3480 && incrementsBeforeRestore < 0) incrementsBeforeRestore = increments;
      if (c.data == 0x3480) ++ownWrites;
    }
    EXPECT_NE(c.data, 0x34AA) << "the image's OSCCAL went to the chip";
  }
  // Words 0-14 of the image, the chip's OSCCAL at 15 in the loop and once more after the
  // walk, the configuration word with the chip's bandgap bits.
  ASSERT_EQ(loads.size(), 18u);
  for (std::size_t i = 0; i < 15; ++i) EXPECT_EQ(loads[i], static_cast<int>(0x0100 + i));
  EXPECT_EQ(ownWrites, 2);
  EXPECT_EQ(loads.back(), 0x2FF4);
  // The walk to 15 from address 0 after the loop: 1 (to 2007h) + 15 (read walk) + 16 (loop) + 15.
  EXPECT_EQ(increments, 1 + 15 + 16 + 15 + 1);
  EXPECT_EQ(incrementsBeforeRestore, 1 + 15 + 15);  // the loop's own write at word 15
}

TEST_F(CalibrationTest, EraseAllRestoresTheValuesIntoAnErasedChip) {
  useScript(std::string(kSave) + ",end,begin,walkosccal,s02-osccal,s08,wprog,s00-3fff,s06,s02-bandgap,s08,wprog,end");
  words = {0x1ABC, 0x3455};
  engine.StartEraseAll();
  const std::vector<ChipCommand> sent = chipCommandsIn(answerUntilDone());
  ASSERT_EQ(engine.result().outcome, RunOutcome::Completed) << engine.result().message;
  std::vector<int> loads;
  for (const ChipCommand& c : sent)
    if (c.code == 0x02) loads.push_back(c.data);
  EXPECT_EQ(loads, (std::vector<int>{0x3455, 0x1FFF}));
}

TEST_F(CalibrationTest, VerifyAndBlankCheckLeaveTheOscCalWordOut) {
  useScript("begin,setflashloop,temp=s04,checkflash,s06,loop,end");
  std::deque<std::int32_t> chip(buffer.flash.begin(), buffer.flash.end());
  chip[kOscCal] = 0x3480;
  EXPECT_EQ(mismatchReportOf(&Engine::StartVerify, chip), "Memory Location,   Read Value,   Expected,\r\n");
  useScript("begin,setflashloop,temp=s04,checkblankflash,s06,loop,end");
  std::deque<std::int32_t> blank(16, 0x3FFF);
  blank[kOscCal] = 0x3480;
  blank[3] = 0x0000;
  EXPECT_EQ(mismatchReportOf(&Engine::StartBlankCheck, blank),
            "Memory Location,   Read Value,   Expected,\r\nFLASH Word 0003h,   0000h,   3FFFh,\r\n");
}

TEST_F(CalibrationTest, WritesBeforeTheValuesWereReadAreRefused) {
  const char* scripts[] = {"begin,s02-osccal,s08,end", "begin,s00-3fff,s02-config1,s08,end",
                           "begin,s00-3fff,s02-bandgap,s08,end", "begin,calcflash,setflashloop,s02-flash,s06,loop,end"};
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    host.messages.clear();
    useScript(script);
    engine.StartProgramAll();
    const std::vector<ChipCommand> sent = chipCommandsIn(answerUntilDone());
    EXPECT_EQ(engine.result().outcome, RunOutcome::ScriptError);
    EXPECT_NE(engine.result().message.find("before the chip's"), std::string::npos) << engine.result().message;
    for (const ChipCommand& c : sent) EXPECT_NE(c.code, 0x08) << "something was written";
  }
}

TEST_F(CalibrationTest, ARunThatFailsAfterTheEraseNamesTheValuesItRead) {
  // The configuration write refers to a second word the model does not have: the run
  // stops after the erase.
  buffer.configWords = 1;
  useScript(std::string(kSave) + ",s02-config2,end");
  words = {0x2FFF, 0x3480};
  engine.StartProgramAll();
  answerUntilDone();
  EXPECT_EQ(engine.result().outcome, RunOutcome::ScriptError);
  EXPECT_NE(engine.result().message.find("The chip's factory calibration before the erase: OSCCAL word 3480h at 000Fh, "
                                         "bandgap bits 2000h (mask 3000h) of the configuration word."),
            std::string::npos)
      << engine.result().message;
  // Without an erase nothing is said about calibration.
  useScript("begin,s06,bandgap=s04,s02-config2,end");
  words = {0x2FFF};
  engine.StartProgramAll();
  answerUntilDone();
  EXPECT_EQ(engine.result().message.find("factory calibration"), std::string::npos) << engine.result().message;
}

TEST_F(EngineTest, APartWithoutDeviceIdRefusesAnEmptySocketAndNamesNothing) {
  model.name = "PIC16F84";
  model.deviceIds = ParsePartId("none");
  useScript("begin,s00-3fff,s06,s06,s06,s06,s06,s06,s06,temp=s04,checkdeviceid,s09,w10,end");
  for (const Operation op : {Operation::Erase, Operation::Read}) {
    SCOPED_TRACE(static_cast<int>(op));
    host.messages.clear();
    words = {0x0000};
    if (op == Operation::Erase)
      engine.StartEraseAll();
    else
      engine.StartReadAll();
    const std::vector<ChipCommand> sent = chipCommandsIn(answerUntilDone());
    EXPECT_EQ(engine.result().outcome, RunOutcome::ChipRefused);
    EXPECT_NE(engine.result().message.find("has no device ID, so the chip could not be identified"), std::string::npos)
        << engine.result().message;
    for (const ChipCommand& c : sent) EXPECT_NE(c.code, 0x09);
  }
  words = {0x3FFB};
  engine.StartEraseAll();
  answerUntilDone();
  EXPECT_EQ(engine.result().outcome, RunOutcome::Completed) << engine.result().message;
  EXPECT_NE(std::find(host.statusHistory.begin(), host.statusHistory.end(),
                      "PIC16F84 has no device ID: the chip could not be identified."),
            host.statusHistory.end());
}

}  // namespace
}  // namespace halvren::test
