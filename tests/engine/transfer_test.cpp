// SPDX-License-Identifier: GPL-3.0-or-later
// Transfer and check instructions: what goes on the wire, what lands in the buffer,
// and the mismatch report.
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace halvren::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Counts CRLF pairs, each search resuming just past the pair last found, so a closing line without
// CRLF goes uncounted; every mismatch report line ends in CRLF, so a header and two mismatches
// give 3.
int lineCount(const std::string& text) {
  int lines = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
  return lines;
}

TEST_F(EngineTest, WritesSendTheBufferCellsLowByteFirst) {
  // Each write goes out as 104 with its code, then 105 with the cell's low byte and then its high
  // byte: 0x3FEC becomes EC 3F, and the EEPROM byte 0x12 goes with a 0 high byte. s16 sends only
  // its command, begin sends 101 and end sends 103.
  useScript("begin,s03-eeprom,s02-config1,s02-config2,s01-1234,s16,end");
  buffer.eeprom[0] = 0x12;
  buffer.config[1] = 0x3FEC;
  buffer.config[2] = 0x1FFF;
  engine.StartProgramAll();
  const Bytes wire = answerUntilDone();
  const Bytes expected{101, 104, 3, 105, 0x12, 0, 104, 2, 105, 0xEC, 0x3F, 104, 2, 105, 0xFF, 0x1F,
                       104, 1, 105, 0x34, 0x12, 104, 0x16, 103};
  EXPECT_EQ(wire, expected);
  EXPECT_EQ(engine.state().addressCounter, 1);  // only the EEPROM write moved it
  // The first status is the run's opening text and the last is its result, so the slice holds only
  // what the writes set; the literal word write and s16 add nothing.
  const std::vector<std::string> progress(host.statusHistory.begin() + 1, host.statusHistory.end() - 1);
  EXPECT_EQ(progress, (std::vector<std::string>{"E:1/1", "CONF1:", "CONF2:"}));  // no loop ran: loopLast is 0
}

TEST_F(EngineTest, EveryWordOfALoopSetsItsProgressTextInOrder) {
  useScript("begin,setflashloop,s02-flash,loop,seteepromloop,s03-eeprom,loop,end");
  engine.StartProgramAll();
  answerUntilDone();
  // Each loop pass sets its own text, counting from 1 up to the memory's size, flash words first
  // and then EEPROM bytes.
  std::vector<std::string> expected{"Begin program all."};
  const int flashWords = buffer.flashSize, eepromBytes = buffer.eepromSize;
  for (int k = 1; k <= flashWords; ++k) expected.push_back("F:" + std::to_string(k) + "/" + std::to_string(flashWords));
  for (int k = 1; k <= eepromBytes; ++k)
    expected.push_back("E:" + std::to_string(k) + "/" + std::to_string(eepromBytes));
  // The last status is the completion text, which is left out here and checked on its own below.
  ASSERT_GE(host.statusHistory.size(), expected.size() + 1);
  EXPECT_EQ(std::vector<std::string>(host.statusHistory.begin(), host.statusHistory.end() - 1), expected);
  EXPECT_EQ(host.status.rfind("Chip programmed. ", 0), 0u);
}

TEST_F(EngineTest, ReadsStoreFlashAndConfigAsFourteenBitsAndEepromLowByte) {
  // Garbled answers can carry bits no cell of the chip has.
  useScript("begin,flash=s04,flash=s04,eeprom=s05,config1=s04,config2=s04,end");
  // Flash and configuration words keep their low 14 bits, so 0xCE82 stores 0x0E82, 0xFFFF stores
  // 0x3FFF and 0x8001 stores 0x0001. The EEPROM keeps only the low byte, 0x34 of 0x1234, at index
  // 2 after the two flash reads.
  words = {0xCE82, 0x1234, 0x1234, 0xFFFF, 0x8001};
  engine.StartReadAll();
  answerUntilDone();
  EXPECT_EQ(buffer.flash[0], 0x0E82);
  EXPECT_EQ(buffer.flash[1], 0x1234);
  EXPECT_EQ(buffer.eeprom[2], 0x34);
  EXPECT_EQ(buffer.config[1], 0x3FFF);
  EXPECT_EQ(buffer.config[2], 0x0001);
  EXPECT_EQ(host.status, "Chip read. 0.00 seconds elapsed...");
}

TEST_F(EngineTest, ReadAllErasesTheViewBeforeTheFirstAnswer) {
  useScript("begin,setflashloop,flash=s04,loop,end");
  buffer.flash[3] = 0x0000;
  buffer.eeprom[2] = 0x11;
  buffer.config[1] = 0x0123;
  engine.StartReadAll();
  // Starting the read already sets FLASH, EEPROM and configuration to their erased values and
  // redraws once, before any byte is answered.
  EXPECT_EQ(host.redraws, 1);
  EXPECT_EQ(buffer.flash[3], kErasedFlashWord);
  EXPECT_EQ(buffer.eeprom[2], kErasedEepromByte);
  EXPECT_EQ(buffer.config[1], 0x3FFF);
  words = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  answerUntilDone();
  EXPECT_EQ(buffer.flash[3], 0);
  EXPECT_EQ(buffer.eeprom[2], kErasedEepromByte);  // never read: stays erased
  // A second redraw comes when the run ends.
  EXPECT_EQ(host.redraws, 2);
}

TEST_F(EngineTest, VerifyReportsMismatchLinesInItsFormat) {
  useScript("begin,setflashloop,temp=s04,checkflash,loop,temp=s05,checkeeprom,temp=s04,checkconfig1,end");
  // With 0x1B words reset to erased, only word 0x1A differs. The EEPROM answer 0x0112 matches
  // 0x12, and the configuration answer 3FFFh differs from 3FECh. That gives two lines, each with
  // the location, the read value and the expected value in hex.
  buffer.flashSize = 0x1B;
  resetBuffer(buffer);
  buffer.eeprom[0] = 0x12;
  buffer.config[1] = 0x3FEC;
  for (int i = 0; i < 0x1B; ++i) words.push_back(i == 0x1A ? 0x0000 : 0x3FFF);
  words.push_back(0x0112);  // only the low byte counts for EEPROM: a match
  words.push_back(0x3FFF);
  engine.StartVerify();
  answerUntilDone();
  EXPECT_EQ(engine.state().mismatchCount, 2);
  EXPECT_EQ(engine.state().mismatchReport,
            "Memory Location,   Read Value,   Expected,\r\n"
            "FLASH Word 001Ah,   0000h,   3FFFh,\r\n"
            "CONF Word 8007h,   3FFFh,   3FECh,\r\n");
  EXPECT_EQ(host.status, "Chip verify failed. 0.00 seconds elapsed...");
  ASSERT_EQ(host.messages.size(), 1u);
  // The error message is the failure title, a blank line and the whole report.
  EXPECT_EQ(host.messages[0].text, "Chip verify failed:\r\n\r\n" + engine.state().mismatchReport);
  EXPECT_EQ(host.messages[0].kind, kMessageError);
}

TEST_F(EngineTest, BlankCheckOfEepromAndConfig2) {
  useScript("begin,s16,seteepromloop,temp=s05,checkblankeeprom,loop,temp=s04,checkblankconfig2,end");
  // configErased[2] is set before resetBuffer, so CONFIG2's blank value becomes 0x3EFF and the
  // answer 0x3EFF passes. Only EEPROM byte 3, read as 12h, fails, and it is shown with two hex
  // digits.
  buffer.eepromSize = 4;
  buffer.configErased[2] = 0x3EFF;
  resetBuffer(buffer);
  EXPECT_EQ(mismatchReportOf(&Engine::StartBlankCheck, {0xFF, 0xFF, 0xFF, 0x12, 0x3EFF}),
            "Memory Location,   Read Value,   Expected,\r\n"
            "EEPROM Byte 0003h,   12h,   FFh,\r\n");
  EXPECT_EQ(host.status, "Chip is not blank. 0.00 seconds elapsed...");
  EXPECT_EQ(host.messages.at(0).text, "Chip is not blank:\r\n\r\n" + engine.state().mismatchReport);
}

TEST_F(EngineTest, BlankChipGivesNoMessage) {
  useScript("begin,setflashloop,temp=s04,checkblankflash,loop,temp=s04,checkblankconfig1,end");
  engine.StartBlankCheck();
  answerUntilDone();
  EXPECT_EQ(engine.state().mismatchCount, 0);
  // With no mismatch, the report keeps only its header and no message is shown.
  EXPECT_EQ(engine.state().mismatchReport, "Memory Location,   Read Value,   Expected,\r\n");
  EXPECT_EQ(host.status, "Chip is blank. 0.00 seconds elapsed...");
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(EngineTest, TwentyFifthMismatchEndsTheChecksWithExactly25Lines) {
  useScript("begin,setflashloop,temp=s04,checkflash,loop,end");
  buffer.flashSize = 30;
  resetBuffer(buffer);
  // All 30 answers are 0 against erased words, so words 0x00 to 0x18 mismatch; the 25th ends the
  // checks and leaves five answers unused.
  for (int i = 0; i < 30; ++i) words.push_back(0);
  engine.StartVerify();
  const Bytes wire = answerUntilDone();
  EXPECT_EQ(engine.state().mismatchCount, 25);
  EXPECT_EQ(lineCount(engine.state().mismatchReport), 26);  // header and 25 mismatches
  EXPECT_NE(engine.state().mismatchReport.find("FLASH Word 0018h"), std::string::npos);
  EXPECT_EQ(engine.state().mismatchReport.find("FLASH Word 0019h"), std::string::npos);
  EXPECT_EQ(words.size(), 5u);  // five words never asked for
  EXPECT_EQ(wire.back(), 103);  // the script's last instruction ran, then completion
  EXPECT_EQ(host.status, "Chip verify failed. 0.00 seconds elapsed...");
}

TEST_F(EngineTest, AddMismatchJumpsOnlyAtTheTwentyFifth) {
  useScript("begin,end");
  engine.ResetMismatchReport();
  // Each of the first 24 calls starts with programCounter set to 3, so any jump would show. The
  // 25th call sets it to scriptLength, 9 here.
  engine.state().scriptLength = 9;
  for (int i = 1; i <= 24; ++i) {
    engine.state().programCounter = 3;
    engine.AddMismatch("L", "R", "E");
  }
  EXPECT_EQ(engine.state().programCounter, 3);
  engine.AddMismatch("L", "R", "E");
  EXPECT_EQ(engine.state().programCounter, 9);
  EXPECT_EQ(lineCount(engine.state().mismatchReport), 26);
}

}  // namespace
}  // namespace halvren::test
