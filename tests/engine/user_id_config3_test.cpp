// SPDX-License-Identifier: GPL-3.0-or-later
// The user ID and third configuration word instructions, the "ifuserids" block, and
// configuration words compared on the bits the part implements.
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace halvren::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The bytes a script sends around its data when the programmer answers every request.
constexpr std::uint8_t kNext = 100, kOn = 101, kOff = 103, kCommand = 104, kWord = 105;

TEST_F(EngineTest, UserIdLoopWritesEachIdWithItsOwnProgrammingCycle) {
  // Begin, the s00-3fff command with its word, the loop opener and the closing config write each
  // happen once. Each of the four IDs gets command 02 with its own value, low byte first (0x2ABC
  // goes as BC 2A), and then commands 08 and 06.
  useScript("begin,ifuserids,s00-3fff,setuseridloop,s02-userid,s08,s06,loop,endifuserids,s02-config1,end");
  buffer.userId = {0x0001, 0x3FFF, 0x2ABC, 0x0000};
  engine.StartProgramAll();
  const Bytes wire = answerUntilDone();
  // The loop opener and "loop" each ask for the next byte; the block's bounds ask nothing.
  Bytes expected{kOn, kCommand, 0x00, kWord, 0xFF, 0x3F, kNext};
  for (const std::int32_t id : buffer.userId) {
    const Bytes one{kCommand, 0x02, kWord, static_cast<std::uint8_t>(id & 0xFF), static_cast<std::uint8_t>(id >> 8),
                    kCommand, 0x08, kCommand, 0x06, kNext, kNext};
    expected.insert(expected.end(), one.begin(), one.end());
  }
  const Bytes tail{kCommand, 0x02, kWord, 0xFF, 0x3F, kOff};
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(wire, expected);
  // After the opening text, the next four statuses count the IDs as ID:k/4.
  const std::vector<std::string> progress(host.statusHistory.begin() + 1, host.statusHistory.begin() + 5);
  EXPECT_EQ(progress, (std::vector<std::string>{"ID:1/4", "ID:2/4", "ID:3/4", "ID:4/4"}));
  EXPECT_EQ(host.status.rfind("Chip programmed. ", 0), 0u);
}

TEST_F(EngineTest, ErasedUserIdsSkipTheBlockAndSendWhatAScriptWithoutItSends) {
  // With the user IDs as the fixture leaves them, ifuserids skips ahead to endifuserids. The run
  // therefore sends byte for byte what the same script without the block sends.
  const char* withBlock = "begin,ifuserids,s00-3fff,setuseridloop,s02-userid,s08,s06,loop,endifuserids,s02-config1,end";
  useScript(withBlock);
  engine.StartProgramAll();
  const Bytes skipped = answerUntilDone();
  EXPECT_EQ(host.status.rfind("Chip programmed. ", 0), 0u);

  useScript("begin,s02-config1,end");
  engine.StartProgramAll();
  EXPECT_EQ(answerUntilDone(), skipped);
}

TEST_F(EngineTest, ReadVerifyAndBlankCheckOfUserIdsAndTheThirdWord) {
  // Three configuration words with CONFIG3 erased to 0x3F7F; resetBuffer puts these erased values
  // in the buffer.
  buffer.configWords = 3;
  buffer.configErased = {0, 0x3FFF, 0x3FFF, 0x3F7F};
  resetBuffer(buffer);
  useScript("begin,s00-3fff,setuseridloop,userid=s04,s06,loop,config3=s04,end");
  // Each user ID is stored as its 14 bits, so 0xC00A becomes 0x000A, and CONFIG3 takes 0x3F5F; the
  // checks below compare against these stored values.
  words = {0x0005, 0xC00A, 0x3FFF, 0x1234, 0x3F5F};
  engine.StartReadAll();
  answerUntilDone();
  EXPECT_EQ(buffer.userId, (std::array<std::int32_t, 4>{0x0005, 0x000A, 0x3FFF, 0x1234}));  // 14 bits kept
  EXPECT_EQ(buffer.config[3], 0x3F5F);
  EXPECT_EQ(host.status.rfind("Chip read. ", 0), 0u);

  useScript("begin,setuseridloop,temp=s04,checkuserid,loop,temp=s04,checkconfig3,end");
  // User ID k is reported at 8000h + k and CONFIG3 at 8009h. ID 1 reads 000Bh against 000Ah, and
  // CONFIG3 reads the erased 3F7Fh against the 3F5Fh just read.
  EXPECT_EQ(mismatchReportOf(&Engine::StartVerify, {0x0005, 0x000B, 0x3FFF, 0x1234, 0x3F7F}),
            "Memory Location,   Read Value,   Expected,\r\n"
            "User ID 8001h,   000Bh,   000Ah,\r\n"
            "CONF Word 8009h,   3F7Fh,   3F5Fh,\r\n");

  useScript("begin,setuseridloop,temp=s04,checkblankuserid,loop,temp=s04,checkblankconfig3,end");
  // Blank means 3FFFh for a user ID and configErased[3] for CONFIG3, so only ID 3, reading 3FFEh,
  // fails.
  EXPECT_EQ(mismatchReportOf(&Engine::StartBlankCheck, {0x3FFF, 0x3FFF, 0x3FFF, 0x3FFE, 0x3F7F}),
            "Memory Location,   Read Value,   Expected,\r\n"
            "User ID 8003h,   3FFEh,   3FFFh,\r\n");
}

TEST_F(EngineTest, WritesTheThirdConfigurationWordOnlyOnAThreeWordModel) {
  buffer.configWords = 3;
  buffer.config[3] = 0x3F5F;
  useScript("begin,s02-config3,end");
  engine.StartProgramAll();
  // The third word goes out like the others, 0x3F5F as 5F 3F, and sets the progress text CONF3:.
  EXPECT_EQ(answerUntilDone(), (Bytes{kOn, kCommand, 0x02, kWord, 0x5F, 0x3F, kOff}));
  EXPECT_EQ(host.statusHistory.at(1), "CONF3:");

  // On a two-word model, the same script ends with a message saying the model lacks the third
  // word.
  buffer.configWords = 2;
  engine.StartProgramAll();
  answerUntilDone();
  ASSERT_FALSE(host.messages.empty());
  EXPECT_NE(host.messages.back().text.find("uses the third configuration word, which the model does not have"),
            std::string::npos)
      << host.messages.back().text;
}

TEST_F(EngineTest, ConfigurationWordsAreComparedOnTheImplementedBitsOfThePartFound) {
  // F part: CONFIG2 bits 3-2 unimplemented; LF part: bit 4 too.
  model.storedBits = ParseChecksumMasks("3FFF 3713 / 3FFF 3703", 2);
  model.deviceIds = ParseDeviceIds("27A0 28A0");
  buffer.config[2] = 0x1EF3;  // a HEX file with 0 in unimplemented bits 8, 3 and 2
  const char* verify = "begin,s00-3fff,temp=s04,checkdeviceid,temp=s04,checkconfig2,end";
  useScript(verify);

  // The read 0x1EFF and the expected 0x1EF3 differ only in bits 3 and 2, both clear in the mask
  // 0x3713, so they match.
  words = {0x27A3, 0x1EFF};  // F part: reads bits 3-2 as 1
  engine.StartVerify();
  answerUntilDone();
  EXPECT_EQ(engine.state().mismatchCount, 0) << engine.state().mismatchReport;

  // F part: bit 4 is implemented, so a 0 there is a mismatch
  EXPECT_EQ(mismatchReportOf(&Engine::StartVerify, {0x27A3, 0x1EEF}),
            "Memory Location,   Read Value,   Expected,\r\n"
            "CONF Word 8008h,   1EEFh,   1EF3h,\r\n");

  // 0x1EEF differs from 0x1EF3 in bits 4, 3 and 2. The first group's 0x3713 keeps bit 4 and so
  // reports a mismatch, while the second group's 0x3703 clears bit 4.
  words = {0x28A3, 0x1EEF};  // LF part: bit 4 is not implemented there
  engine.StartVerify();
  answerUntilDone();
  EXPECT_EQ(engine.state().mismatchCount, 0) << engine.state().mismatchReport;

  useScript("begin,s00-3fff,temp=s04,checkdeviceid,temp=s04,checkblankconfig2,end");
  buffer.configErased[2] = 0x3FFF;
  // Against the erased 0x3FFF, 0x37F3 differs in bits 11, 3 and 2, all clear in 0x3713.
  words = {0x27A3, 0x37F3};  // blank, on the F part's bits
  engine.StartBlankCheck();
  answerUntilDone();
  EXPECT_EQ(engine.state().mismatchCount, 0) << engine.state().mismatchReport;
}

// A code of -1 marks an instruction with no command byte; where a code is given, the two hex
// digits after the s become it, so s0a gives 0x0A.
TEST(InstructionRecognition, UserIdAndThirdWordInstructions) {
  using K = InstructionKind;
  const struct {
    const char* text;
    K kind;
    std::int32_t code;
  } cases[] = {
      {"setuseridloop", K::SetUserIdLoop, -1}, {"ifuserids", K::IfUserIds, -1},
      {"endifuserids", K::EndIfUserIds, -1},   {"s02-userid", K::WriteUserId, 0x02},
      {"userid=s04", K::ReadUserId, 0x04},     {"checkuserid", K::CheckUserId, -1},
      {"checkblankuserid", K::CheckBlankUserId, -1}, {"s0a-config3", K::WriteConfig3, 0x0A},
      {"config3=s04", K::ReadConfig3, 0x04},   {"checkconfig3", K::CheckConfig3, -1},
      {"checkblankconfig3", K::CheckBlankConfig3, -1},
  };
  for (const auto& c : cases) {
    const Instruction in = RecognizeInstruction(c.text);
    EXPECT_EQ(in.kind, c.kind) << c.text;
    EXPECT_EQ(in.code, c.code) << c.text;
  }
}

}  // namespace
}  // namespace halvren::test
