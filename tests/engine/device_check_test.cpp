// SPDX-License-Identifier: GPL-3.0-or-later
// The device ID check: how a model's IDs are read from the database, and what a run
// does with the word it reads at 8006h.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devices/device_ids.h"
#include "engine_fixture.h"

namespace halvren::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Status = DeviceIds::Status;

// Each row gives a database text and what the parser must make of it. Two words are the F and LF
// IDs under the default mask 3FE0h, and a third word replaces the mask. Blank text is Absent. A
// wrong word count, a digit that is not hex, a word above 3FFFh, five digits, a zero mask or an ID
// with bits outside its mask all make it Malformed. "-" stands for a missing F part, but only in
// first place.
TEST(DeviceIds, ReadsTwoOrThreeHexWordsAndRejectsTheRest) {
  // The expected f, lf and mask are compared only for Valid rows, so the numbers in the Malformed
  // rows are never checked.
  struct Case {
    const char* text;
    Status status;
    std::int32_t f, lf, mask;
  };
  const Case cases[] = {
      {"27A0 28A0", Status::Valid, 0x27A0, 0x28A0, 0x3FE0},
      {"  1b80\t1bc0 ", Status::Valid, 0x1B80, 0x1BC0, 0x3FE0},
      {"3020 3024 3FFF", Status::Valid, 0x3020, 0x3024, 0x3FFF},
      {"", Status::Absent, 0, 0, 0x3FE0},
      {"   ", Status::Absent, 0, 0, 0x3FE0},
      {"27A0", Status::Malformed, 0, 0, 0x3FE0},
      {"27A0 28A0 3FE0 0", Status::Malformed, 0, 0, 0x3FE0},
      {"27A5 28A0", Status::Malformed, 0x27A5, 0x28A0, 0x3FE0},  // revision bits in an ID
      {"27A0 28G0", Status::Malformed, 0x27A0, 0, 0x3FE0},
      {"4000 28A0", Status::Malformed, 0, 0, 0x3FE0},
      {"27A0 28A0 0", Status::Malformed, 0x27A0, 0x28A0, 0},
      {"027A0 28A0", Status::Malformed, 0, 0, 0x3FE0},
      // "-": no F part (an LF-only family).
      {"- 2C20", Status::Valid, kNoPart, 0x2C20, 0x3FE0},
      {"- 3046 3FFF", Status::Valid, kNoPart, 0x3046, 0x3FFF},
      {"- 2C25", Status::Malformed, 0, 0, 0x3FE0},
      {"- -", Status::Malformed, 0, 0, 0x3FE0},
      {"27A0 -", Status::Malformed, 0, 0, 0x3FE0},
      {"-- 2C20", Status::Malformed, 0, 0, 0x3FE0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const DeviceIds ids = ParseDeviceIds(c.text);
    EXPECT_EQ(ids.status, c.status);
    // The text is kept exactly as given, surrounding whitespace included, whatever the status.
    EXPECT_EQ(ids.text, c.text);
    if (c.status == Status::Valid) {
      EXPECT_EQ(ids.f, c.f);
      EXPECT_EQ(ids.lf, c.lf);
      EXPECT_EQ(ids.mask, c.mask);
    }
  }
}

// The match takes the word under the mask. For example, 27A4h & 3FE0h = 27A0h gives F, 28BFh gives
// 28A0h and LF, and 27C0h stays 27C0h and gives None. Absent or Malformed IDs never match
// anything.
TEST(DeviceIds, MatchesUnderTheMaskAndNamesThePart) {
  const DeviceIds rev = ParseDeviceIds("27A0 28A0");
  const DeviceIds whole = ParseDeviceIds("3020 3024 3FFF");
  EXPECT_EQ(MatchDeviceId(rev, 0x27A4), IdMatch::F);
  EXPECT_EQ(MatchDeviceId(rev, 0x28BF), IdMatch::LF);
  // E8A1h & 3FE0h = 28A0h: bits 14 and 15 fall outside every 14-bit mask.
  EXPECT_EQ(MatchDeviceId(rev, 0xE8A1), IdMatch::LF);  // the two bits above the 14 are not the chip's
  EXPECT_EQ(MatchDeviceId(rev, 0x27C0), IdMatch::None);
  EXPECT_EQ(MatchDeviceId(whole, 0x3024), IdMatch::LF);
  EXPECT_EQ(MatchDeviceId(whole, 0x3025), IdMatch::None);
  EXPECT_EQ(MatchDeviceId(ParseDeviceIds(""), 0x0000), IdMatch::None);
  EXPECT_EQ(MatchDeviceId(ParseDeviceIds("27A0"), 0x27A0), IdMatch::None);
  const DeviceIds lfOnly = ParseDeviceIds("- 2C20");
  EXPECT_EQ(MatchDeviceId(lfOnly, 0x2C23), IdMatch::LF);
  // None of these words matches the missing F part, including the empty-socket words 0000h and
  // 3FFFh.
  for (const std::int32_t word : {0x0000, 0x3FFF, 0xFFFF, 0x3FE0}) EXPECT_EQ(MatchDeviceId(lfOnly, word), IdMatch::None);
  // The revision is the word's bits outside the mask. 2C83h & 1Fh = 3, taken here without checking
  // the word against the ID.
  EXPECT_EQ(FoundPartText("PIC16LF1904", lfOnly, IdMatch::LF, 0x2C83), "PIC16LF1904, revision 3");

  // "(L)" is dropped for an F match and becomes "L" for an LF match. A name without "(L)" is left
  // unchanged even for LF.
  EXPECT_EQ(PartName("PIC16(L)F1827", IdMatch::F), "PIC16F1827");
  EXPECT_EQ(PartName("PIC16(L)F1827", IdMatch::LF), "PIC16LF1827");
  EXPECT_EQ(PartName("PIC16F84A", IdMatch::LF), "PIC16F84A");
  EXPECT_EQ(FoundPartText("PIC16(L)F1827", rev, IdMatch::LF, 0x28A4), "PIC16LF1827, revision 4");
  // Under the full mask 3FFFh no bits are left for a revision, so none is named.
  EXPECT_EQ(FoundPartText("PIC16(L)F1454", whole, IdMatch::F, 0x3020), "PIC16F1454");
  // The ID is shown masked (27A0h), and the revision 27BFh & 1Fh = 31 is shown in decimal.
  EXPECT_EQ(IdText(rev, 0x27BF), "device ID 27A0h, revision 31");
  EXPECT_EQ(IdText(whole, 0x3024), "device ID 3024h");

  // Only the low 14 bits count: C000h reads as 0000h and FFFFh as 3FFFh. All zeros or all ones
  // mean that nothing answered.
  for (const std::int32_t word : {0x0000, 0x3FFF, 0xFFFF, 0xC000}) EXPECT_TRUE(ReadsAsNoChip(word)) << word;
  for (const std::int32_t word : {0x0001, 0x3FFE, 0x27A0}) EXPECT_FALSE(ReadsAsNoChip(word)) << word;
}

// A database of three models, the first one active, and a script that checks the chip
// before it erases.
class DeviceCheckTest : public EngineTest {
 protected:
  // model.index counts from 1: index 1 is table.models[0], whose name and IDs the active model
  // takes. The chooser gets indexes in the same numbering, as the Detect tests show.
  DeviceCheckTest() {
    table.models.resize(3);
    table.models[0].name = "PIC12(L)F1822";
    table.models[0].deviceIdText = "2700 2800";
    table.models[1].name = "PIC16(L)F1827";
    table.models[1].deviceIdText = "27A0 28A0";
    table.models[2].name = "PIC16(L)F1454";
    table.models[2].deviceIdText = "3020 3024 3FFF";
    table.detectScript = "begin,s00-3fff,temp=s04,checkdeviceid,end";
    model.index = 1;
    model.name = table.models[0].name;
    model.deviceIds = ParseDeviceIds(table.models[0].deviceIdText);
    engine.setDeviceTable(&table);
    engine.setModelChooser([this](int k) { chosen.push_back(k); });
    // s09 comes right after checkdeviceid, so any run that gets past the check sends a bulk erase.
    useScript("begin,s00-3fff,temp=s04,checkdeviceid,s09,end");
  }

  // A run counts as erased if the command pair appears anywhere in the bytes sent.
  static bool erased(const Bytes& wire) {
    return std::search(wire.begin(), wire.end(), kBulkErase.begin(), kBulkErase.end()) != wire.end();
  }

  // 104 followed by the command code is how an ICSP command goes out on the wire, so 104 followed
  // by 09h is the s09 bulk erase.
  static constexpr std::array<std::uint8_t, 2> kBulkErase{104, 0x09};
  DeviceTable table;
  std::vector<int> chosen;
};

// 2705h masks to the F ID 2700h with revision 5. 2800h is the LF ID with revision 0. 281Fh masks
// to 2800h with revision 31. In each case the erase follows, and the found part shows only in the
// status history, not as a message.
TEST_F(DeviceCheckTest, TheModelsOwnIdLetsTheRunGoOnAndShowsWhatWasFound) {
  for (const std::int32_t word : {0x2705, 0x2800, 0x281F}) {
    SCOPED_TRACE(word);
    host.statusHistory.clear();
    words = {word};
    engine.StartEraseAll();
    const Bytes wire = answerUntilDone();
    EXPECT_TRUE(erased(wire));
    EXPECT_TRUE(host.messages.empty());
    const std::string found = word == 0x2705 ? "PIC12F1822, revision 5"
                              : word == 0x2800 ? "PIC12LF1822, revision 0"
                                               : "PIC12LF1822, revision 31";
    EXPECT_NE(std::find(host.statusHistory.begin(), host.statusHistory.end(), found), host.statusHistory.end());
    // rfind with position 0 succeeds only at the start of the string, so this checks a prefix.
    EXPECT_EQ(host.status.rfind("Chip erased. ", 0), 0u) << host.status;
  }
}

// An ID from another model in the table names that part. Its revision appears only when its mask
// leaves spare bits, as for 27A4h but not for 3024h under 3FFFh. 3FFFh and 0000h mean an empty
// socket. A word no model has is called unknown.
TEST_F(DeviceCheckTest, AnyOtherWordEndsTheRunBeforeTheErase) {
  struct Case {
    std::int32_t word;
    const char* status;
    const char* finding;
  };
  const Case cases[] = {
      {0x27A4, "Wrong chip: PIC16F1827 in the socket.",
       "The chip in the socket is a PIC16F1827 (device ID 27A0h, revision 4), not the selected PIC12(L)F1822.\r\n"
       "Nothing was erased or written. Select PIC16(L)F1827 with Options > Change Microcontroller Model, or let "
       "Options > Detect Microcontroller Model select it."},
      {0x3024, "Wrong chip: PIC16LF1454 in the socket.",
       "The chip in the socket is a PIC16LF1454 (device ID 3024h), not the selected PIC12(L)F1822.\r\n"
       "Nothing was erased or written. Select PIC16(L)F1454 with Options > Change Microcontroller Model, or let "
       "Options > Detect Microcontroller Model select it."},
      {0x3FFF, "No chip found.",
       "No chip answered: the device ID reads 3FFFh.\r\nCheck that a chip sits in the socket the right way round, "
       "that all its pins make contact, and that the programmer gets its programming voltage (Test Vpp shows "
       "it).\r\nNothing was erased or written."},
      {0x0000, "No chip found.",
       "No chip answered: the device ID reads 0000h.\r\nCheck that a chip sits in the socket the right way round, "
       "that all its pins make contact, and that the programmer gets its programming voltage (Test Vpp shows "
       "it).\r\nNothing was erased or written."},
      {0x1234, "Unknown chip, device ID word 1234h.",
       "The chip in the socket reports the device ID word 1234h, which no model has: the part is not in the "
       "database.\r\nNothing was erased or written."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    host.messages.clear();
    words = {c.word};
    engine.StartProgramAll();
    const Bytes wire = answerUntilDone();
    EXPECT_FALSE(erased(wire));
    // The bytes are the same for every word: the check runs on the host after the read, so a
    // refusal only adds the closing byte and never the erase pair.
    EXPECT_EQ(wire, (Bytes{101, 104, 0, 105, 0xFF, 0x3F, 104, 4, 106, 103}));
    EXPECT_FALSE(engine.running());
    expectEndedWith(std::string(c.status) + " Program All aborted.",
                    std::string(c.finding) + "\r\nProgram All aborted; the programmer voltages were switched off.",
                    kMessageError);
  }
  // A refusal in a normal run never selects another model, even when the table names the chip.
  EXPECT_TRUE(chosen.empty());
}

// The verify half of Program All finds another chip, or none: the chip that was in the
// socket was written, so the run must not say that nothing was.
TEST_F(DeviceCheckTest, AChangedChipInTheVerifyHalfIsProgrammedButNotVerified) {
  // The verify half reads the ID again. The first word answers the program half, which matches and
  // erases, and the second answers the verify half.
  model.verifyInstructions = SplitInstructions("begin,s00-3fff,temp=s04,checkdeviceid,end");
  engine.setVerifyAfterProgramming(true);
  for (const std::int32_t word : {0x0000, 0x27A4, 0x1234}) {
    SCOPED_TRACE(word);
    host.messages.clear();
    words = {0x2705, word};
    engine.StartProgramAll();
    const Bytes wire = answerUntilDone();
    EXPECT_TRUE(erased(wire));
    // The refusal comes after writes, so the outcome is NotVerified at VerifyHalf rather than
    // ChipRefused. The message then must not claim that nothing was written.
    EXPECT_EQ(engine.outcome(), RunOutcome::NotVerified);
    EXPECT_EQ(engine.result().stage, RunStage::VerifyHalf);
    EXPECT_TRUE(host.status.ends_with(" Chip programmed but not verified.")) << host.status;
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text.find("Nothing was erased or written"), std::string::npos) << host.messages[0].text;
    EXPECT_NE(host.messages[0].text.find("The chip was programmed before this check, so it was not verified"),
              std::string::npos)
        << host.messages[0].text;
  }
  // Refused in the program half, it is the refusal before any write, as before.
  words = {0x0000};
  // With only one word, the program half's check fails before the erase.
  engine.StartProgramAll();
  answerUntilDone();
  EXPECT_EQ(engine.outcome(), RunOutcome::ChipRefused);
  EXPECT_EQ(engine.result().stage, RunStage::ProgramHalf);
}

// An Absent ID list skips the check altogether, so even 3FFFh, which would otherwise mean no chip,
// goes on to erase. A Malformed list stops the run at the check instead.
TEST_F(DeviceCheckTest, AModelWithoutIdsRunsUncheckedAndMalformedIdsAbandon) {
  model.deviceIds = ParseDeviceIds("");
  words = {0x3FFF};
  engine.StartEraseAll();
  EXPECT_TRUE(erased(answerUntilDone()));
  EXPECT_TRUE(host.messages.empty());

  model.deviceIds = ParseDeviceIds("2700");
  words = {0x2700};
  engine.StartEraseAll();
  EXPECT_FALSE(erased(answerUntilDone()));
  ASSERT_EQ(host.messages.size(), 1u);
  // The instruction number counts from 1: begin, s00-3fff, temp=s04, checkdeviceid makes 4.
  EXPECT_EQ(host.messages[0].text,
            "Instruction 4 of the Erase All algorithm, 'checkdeviceid', cannot check the chip: the model's device "
            "IDs '2700' are not two or three hexadecimal words of up to 3FFFh.\r\nErase All aborted; the "
            "programmer voltages were switched off.");
}

// With no table there is nothing to search. 27A0h masks to 27A0h, not the active model's 2700h, so
// the word can only be called unknown.
TEST_F(DeviceCheckTest, WithoutATableAForeignIdIsUnknown) {
  engine.setDeviceTable(nullptr);
  words = {0x27A0};
  engine.StartVerify();
  answerUntilDone();
  EXPECT_EQ(host.status, "Unknown chip, device ID word 27A0h. Verify aborted.");
}

// 28A3h & 3FE0h = 28A0h, the LF ID of table.models[1], with revision 3, so the chooser gets 2 and
// the host is left unlocked.
TEST_F(DeviceCheckTest, DetectSelectsTheModelWhoseIdTheChipReports) {
  words = {0x28A3};
  engine.StartDetect();
  const Bytes wire = answerUntilDone();
  EXPECT_EQ(wire, (Bytes{101, 104, 0, 105, 0xFF, 0x3F, 104, 4, 106, 100, 103}));
  EXPECT_EQ(chosen, (std::vector<int>{2}));
  EXPECT_FALSE(host.locked);
  EXPECT_EQ(host.status, "Detected PIC16LF1827, revision 3: PIC16(L)F1827 selected.");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text,
            "The chip in the socket is a PIC16LF1827 (device ID 28A0h, revision 3).\r\nModel PIC16(L)F1827 is "
            "selected.");

  // The active model's own ID is found the same way.
  words = {0x2701};
  engine.StartDetect();
  answerUntilDone();
  EXPECT_EQ(chosen, (std::vector<int>{2, 1}));
}

TEST_F(DeviceCheckTest, DetectReportsAnEmptySocketAndAnUnknownPartWithoutSelecting) {
  // The word read stays known, for a front end that waits for a chip to go in.
  words = {0x3FFF};
  engine.StartDetect();
  answerUntilDone();
  EXPECT_EQ(host.status, "No chip found. Detect aborted.");
  EXPECT_EQ(engine.detectedWord(), 0x3FFF);
  words = {0x1ABC};
  engine.StartDetect();
  answerUntilDone();
  EXPECT_EQ(host.status, "Unknown chip, device ID word 1ABCh. Detect aborted.");
  EXPECT_EQ(engine.detectedWord(), 0x1ABC);
  // Model 0 here means that no model was found.
  EXPECT_EQ(engine.detectedChip().model, 0);
  EXPECT_TRUE(chosen.empty());
  EXPECT_FALSE(host.locked);

  // Without a detect script, StartDetect posts one message and returns without starting a run.
  table.detectScript = "";
  host.messages.clear();
  engine.StartDetect();
  EXPECT_FALSE(engine.running());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text,
            "The device file holds no detect algorithm (\"detectalg:\"), so the chip cannot be detected.");
}

}  // namespace
}  // namespace halvren::test
