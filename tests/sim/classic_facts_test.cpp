// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator's classic parts against the classic fact sheet's per-part table: two
// transcriptions of the same figures (IDs, sizes, words per write, configuration and
// calibration words) that must agree, part by part.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "chip.h"
#include "part_table.h"
#include "support/classic_facts.h"
#include "support/test_files.h"

namespace halvren::sim {
namespace {

TEST(ClassicFacts, TheReaderTakesEveryKindOfCell) {
  const std::string text =
      "### 1.3 Per-part table\n"
      "**DS41284 (DS41396 adds 12F617) — PIC12F609/615/617**\n"
      "| Part | DevID | REV bits | Flash words | EE bytes | Config words | CW masks | Calibration words | Words |\n"
      "|---|---|---|---|---|---|---|---|---|\n"
      "| PIC12F683 | 0460h (P,K) — **U 2240h** | 5 (bits 4:0) | 2048 | 256 | 1: 2007h | 0FFFh | 1 @ 2008h (K: 0) | "
      "**4** (DS41287C) / 4 |\n"
      "| PIC16F84 | **none** (P, K) | — | 1024 | 64 | 1: 2007h | 3FFFh | 0 | 1 / 1 |\n"
      "| PIC16HV753 | 3031h full word; REV @2005h (K,J) | — | 2048 | 0 | 1: 2007h | 1F79h | 2 (K) | — / 4 |\n"
      "| PIC12F675 | 0FC0h (P) | 4 (bits 3:0) | 1024 | 128 | 2: 2007h, 2008h | 3FFFh/0700h | OSCCAL word @03FFh "
      "+ BG bits | 1 / 1 |\n"
      "### 1.4 Memory map\n"
      "| PIC16F877A | 0E20h | 4 | 8192 | 256 | 1: 2007h | 2FCFh | 0 | 8 / 8 |\n";
  const std::vector<test::ClassicFactRow> rows = test::ReadClassicFacts(text);
  ASSERT_EQ(rows.size(), 4u);  // nothing from outside section 1.3
  EXPECT_EQ(rows[0].part, "PIC12F683");
  EXPECT_EQ(rows[0].document, "DS41284");
  EXPECT_NE(rows[0].family.find("DS41396"), std::string::npos);
  EXPECT_TRUE(rows[0].hasDeviceId);
  // The first four-digit figure is taken, not the bold one after the dash.
  EXPECT_EQ(rows[0].deviceId, 0x0460);
  EXPECT_EQ(rows[0].revisionBits, 5);
  EXPECT_EQ(rows[0].flashWords, 2048);
  EXPECT_EQ(rows[0].eepromBytes, 256);
  EXPECT_EQ(rows[0].calibrationWords, 1);
  EXPECT_EQ(rows[0].calibrationAddress, 0x2008);
  // A bold figure with a document note still reads as the first count.
  EXPECT_EQ(rows[0].wordsPerWrite, 4);
  EXPECT_FALSE(rows[1].hasDeviceId);
  EXPECT_TRUE(rows[2].fullWordId);
  EXPECT_EQ(rows[2].deviceId, 0x3031);
  EXPECT_EQ(rows[2].calibrationWords, 2);
  EXPECT_EQ(rows[2].calibrationAddress, 0);
  // With "—" before the slash, the count after it is used.
  EXPECT_EQ(rows[2].wordsPerWrite, 4);
  EXPECT_TRUE(rows[3].osccal);
  EXPECT_EQ(rows[3].configWords, 2);
  // Two configuration words give two masks, split at the slash.
  EXPECT_EQ(rows[3].configMasks, (std::vector<int>{0x3FFF, 0x0700}));
}

TEST(ClassicFacts, EverySimulatedClassicPartMatchesItsRow) {
  const std::vector<test::ClassicFactRow> rows = test::ReadClassicFacts(test::FileText(HALVREN_CLASSIC_FACTS_SHEET));
  ASSERT_EQ(rows.size(), 98u) << "the fact sheet's part table was not read as expected";
  std::set<std::string> documents;
  std::set<std::string> seen;
  for (const test::ClassicFactRow& row : rows) {
    SCOPED_TRACE(row.part);
    documents.insert(row.document);
    // insert returns false for a name already in the set, so a part listed twice fails here rather
    // than being checked once.
    EXPECT_TRUE(seen.insert(row.part).second) << "listed twice";
    const PartInfo* part = FindPart(row.part);
    ASSERT_NE(part, nullptr);
    ASSERT_TRUE(IsClassic(*part));
    // The family's document is the one the table's heading names.
    EXPECT_NE(row.family.find(part->classic->document), std::string::npos) << part->classic->document;
    EXPECT_EQ(part->noDeviceId, !row.hasDeviceId);
    if (row.fullWordId) {
      EXPECT_EQ(part->deviceId, row.deviceId);
      // A full-word ID keeps its revision in a separate word, so the part must have one; a masked
      // ID must not.
      EXPECT_NE(part->revisionWord, 0);
    } else if (row.hasDeviceId) {
      // With revisionBits 5 the mask is 1Fh, so a simulated ID of 0460h plus any revision in bits
      // 4:0 must reduce to the table's 0460h.
      const int revisionMask = (1 << row.revisionBits) - 1;
      EXPECT_EQ(part->deviceId & ~revisionMask, row.deviceId);
      EXPECT_EQ(part->revisionWord, 0);
    }
    EXPECT_EQ(part->flashWords, row.flashWords);
    EXPECT_EQ(part->eepromBytes, row.eepromBytes);
    EXPECT_EQ(part->configWords, row.configWords);
    ASSERT_EQ(static_cast<int>(row.configMasks.size()), row.configWords);
    for (int i = 0; i < row.configWords; ++i) EXPECT_EQ(part->configMask[i], row.configMasks[static_cast<std::size_t>(i)]);
    EXPECT_EQ(part->latches, row.wordsPerWrite);
    EXPECT_EQ(part->osccal, row.osccal);
    EXPECT_EQ(part->calibrationWords, row.calibrationWords);
    // Zero means the cell gave a count without an address, as with "2 (K)", so only the count is
    // compared.
    if (row.calibrationAddress != 0) {
      // calibrationOffset counts from 2000h: an offset of 8 gives 2008h.
      EXPECT_EQ(0x2000 + part->calibrationOffset, row.calibrationAddress);
    }
    // What a blank chip of the part reads where the table says.
    const Chip chip(*part);
    // A blank chip reads its own ID at 2006h, or erased 3FFFh where the part has none.
    EXPECT_EQ(chip.configWord(6), row.hasDeviceId ? part->deviceId : 0x3FFF);
    // Only OSCCAL parts carry a factory word in the last program word, so only they read something
    // other than 3FFFh there.
    EXPECT_EQ(chip.flashWord(part->flashWords - 1) != 0x3FFF, row.osccal);
  }
  EXPECT_EQ(documents.size(), 21u);
  // Together with the size check below, every simulated classic part has a row and no row lacks a
  // part.
  for (const PartInfo& part : ClassicParts()) EXPECT_TRUE(seen.count(part.name)) << part.name << " is not in the table";
  EXPECT_EQ(ClassicParts().size(), rows.size());
}

}  // namespace
}  // namespace halvren::sim
