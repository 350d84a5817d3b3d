// SPDX-License-Identifier: GPL-3.0-or-later
#include "buffer/hex_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "buffer/hex_reader.h"
#include "buffer_test_support.h"
#include "support/fake_ui_host.h"
#include "support/file_size_limit.h"

namespace halvren {
namespace {

using test::erasedBuffer;
using test::record;

// This is an extended linear address record (type 04) with upper address 0001. Records after it
// land at byte addresses 10000h and up.
const std::string kConfigAddress = ":020000040001F9\r\n";
// This is the end-of-file record (type 01).
const std::string kEnd = ":00000001FF\r\n";
// Two erased config words, low byte first, at offset 000E. With the upper address 0001 that is
// byte address 1000Eh.
const std::string kErasedConfig = ":04000E00FF3FFF3F72\r\n";

TEST(HexWriter, WritesAnErasedBufferAsThreeLines) {
  // Erased FLASH and EEPROM give no records; the configuration is written in every case.
  MemoryBuffer buffer = erasedBuffer(2048, 256);
  EXPECT_EQ(hexFileText(buffer), kConfigAddress + kErasedConfig + kEnd);
  // -1 is written as FFFF, not 3FFF: only the low 16 bits are kept.
  buffer.config = {0, 0x1234, -1};
  EXPECT_EQ(hexFileText(buffer), kConfigAddress + record("04000E003412FFFF") + "\r\n" + kEnd);
}

TEST(HexWriter, CutsFlashIntoSixteenByteRecordsUpToTheLastProgrammedWord) {
  MemoryBuffer buffer = erasedBuffer(2048, 256);
  // Words 0 to 9 are 20 bytes. They become a 16-byte record at 0000 and a 4-byte record at 0010
  // holding the erased word 8 and then 0123h as 23 01. Erased words below the last programmed word
  // are written; those above it are not.
  buffer.flash[9] = 0x0123;
  EXPECT_EQ(hexFileText(buffer), record("10000000FF3FFF3FFF3FFF3FFF3FFF3FFF3FFF3F") + "\r\n" +
                                     record("04001000FF3F2301") + "\r\n" + kConfigAddress + kErasedConfig + kEnd);

  // Eight words make exactly one full record.
  buffer = erasedBuffer(2048, 256);
  buffer.flash[0] = 0;
  buffer.flash[7] = 0x3FFE;
  EXPECT_EQ(hexFileText(buffer),
            record("100000000000FF3FFF3FFF3FFF3FFF3FFF3FFE3F") + "\r\n" + kConfigAddress + kErasedConfig + kEnd);

  // The last word of a 2K FLASH: 256 full records, the last at 0FF0h.
  buffer = erasedBuffer(2048, 256);
  // Word 2047 is at byte FFEh. 4096 bytes in 16-byte records make 256 lines, plus the config
  // address, config and end lines.
  buffer.flash[2047] = 0x2800;
  const std::string text = hexFileText(buffer);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 256 + 3);
  // No address record comes before FLASH, so its records use upper address 0.
  EXPECT_NE(text.find(record("100FF000FF3FFF3FFF3FFF3FFF3FFF3FFF3F0028") + "\r\n" + kConfigAddress), std::string::npos);
}

TEST(HexWriter, WritesEepromBehindTheConfiguration) {
  MemoryBuffer buffer = erasedBuffer(2048, 256);
  buffer.eeprom[0] = 0x01;
  buffer.eeprom[1] = 0x02;
  // EEPROM comes after the configuration under its own repeated 0001 address record, at offset
  // E000. Each byte is followed by a 00 high byte, and the output ends at the last programmed
  // byte.
  EXPECT_EQ(hexFileText(buffer), kConfigAddress + kErasedConfig + kConfigAddress +
                                     record("04E0000001000200") + "\r\n" + kEnd);

  // Nine cells are 18 bytes: a 16-byte record, then 2 bytes at E010. flash[0] alone gives a single
  // two-byte record at 0000.
  buffer.eeprom[8] = 0x12;
  buffer.flash[0] = 0x3000;
  buffer.config = {0, 0x3FE4, 0x1EFF};
  EXPECT_EQ(hexFileText(buffer), record("020000000030") + "\r\n" + kConfigAddress + record("04000E00E43FFF1E") + "\r\n" +
                                     kConfigAddress + record("10E0000001000200FF00FF00FF00FF00FF00FF00") + "\r\n" +
                                     record("02E010001200") + "\r\n" + kEnd);
}

TEST(HexWriter, WritesNothingForMemoriesOfSizeZeroOrLess) {
  // For sizes of zero or less, erasedBuffer keeps one hidden cell per memory.
  for (const std::int32_t size : {0, -1, -40000}) {
    MemoryBuffer buffer = erasedBuffer(size, size);
    ASSERT_EQ(buffer.flash.size(), 1u);
    ASSERT_EQ(buffer.eeprom.size(), 1u);
    // Even a changed hidden element is no chip memory.
    buffer.flash[0] = 0;
    buffer.eeprom[0] = 0;
    EXPECT_EQ(hexFileText(buffer), kConfigAddress + kErasedConfig + kEnd) << size;
  }
  // A size changed without resetBuffer never reaches past the arrays.
  MemoryBuffer buffer = erasedBuffer(8, 4);
  // Sizes raised past the arrays are clamped to the array lengths, 8 and 4. Word 7 is written
  // last, and the all-erased EEPROM gives nothing.
  buffer.flashSize = 100000;
  buffer.eepromSize = 100000;
  buffer.flash[7] = 0;
  EXPECT_EQ(flashWordsInUse(buffer), 8);
  EXPECT_EQ(eepromBytesInUse(buffer), 4);
  EXPECT_EQ(hexFileText(buffer), record("10000000FF3FFF3FFF3FFF3FFF3FFF3FFF3F0000") + "\r\n" + kConfigAddress +
                                     kErasedConfig + kEnd);
  // Nor does a size lowered without resetBuffer write the cells above it.
  buffer = erasedBuffer(8, 4);
  // Cells 5 and 3 lie above the lowered sizes, so they are not written.
  buffer.flashSize = 2;
  buffer.eepromSize = 2;
  buffer.flash[5] = 0;
  buffer.eeprom[3] = 0;
  EXPECT_EQ(hexFileText(buffer), kConfigAddress + kErasedConfig + kEnd);
}

TEST(HexWriter, RefusesDataBeyondSixteenBitRecordAddresses) {
  test::TempFolder folder;
  // Word 7FFFh sits at bytes FFFEh to FFFFh, the highest a 16-bit record offset reaches without an
  // address record of its own. EEPROM byte 4095 lands at E000h + 2·4095 = FFFEh. One cell more in
  // either memory goes past 16 bits.
  MemoryBuffer buffer = erasedBuffer(0x8001, 4097);
  buffer.flash[0x7FFF] = 1;
  buffer.eeprom[4095] = 1;
  EXPECT_TRUE(hexLayoutHolds(buffer));
  EXPECT_TRUE(writeHexFile(folder.file("fits.hex"), buffer).ok);
  buffer.flash[0x8000] = 1;
  EXPECT_FALSE(hexLayoutHolds(buffer));
  // Word 8000h is set back to erased, so only the EEPROM cell makes the layout fail here.
  buffer.flash[0x8000] = 0x3FFF;
  buffer.eeprom[4096] = 1;
  EXPECT_FALSE(hexLayoutHolds(buffer));
  const FileWriteResult result = writeHexFile(folder.file("wide.hex"), buffer);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.reason.find("cannot hold"), std::string::npos);
  // The refused write creates no file.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"fits.hex"});
}

// A buffer of a model with these sizes holding random data in random stretches.
MemoryBuffer randomBuffer(std::mt19937& random, std::int32_t flashSize, std::int32_t eepromSize) {
  MemoryBuffer buffer = erasedBuffer(flashSize, eepromSize);
  // The programmed stretch ends anywhere from 0 to the full size. About a quarter of its words,
  // and a third of the EEPROM cells below, stay erased and leave gaps.
  const std::int32_t flashEnd = static_cast<std::int32_t>(random() % (flashSize + 1));
  for (std::int32_t i = 0; i < flashEnd; ++i)
    if (random() % 4 != 0) buffer.flash[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(random() % 0x4000);
  if (eepromSize > 0) {
    const std::int32_t eepromEnd = static_cast<std::int32_t>(random() % (eepromSize + 1));
    for (std::int32_t i = 0; i < eepromEnd; ++i)
      if (random() % 3 != 0) buffer.eeprom[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(random() % 0x100);
  }
  // Only the first two config words are randomised; the user IDs stay erased.
  buffer.config[1] = static_cast<std::int32_t>(random() % 0x4000);
  buffer.config[2] = static_cast<std::int32_t>(random() % 0x4000);
  return buffer;
}

// Returns the index of the highest non-erased word, or -1. Adding 1 gives the wordsLoaded count
// the reader must report.
std::int32_t highestProgrammedWord(const MemoryBuffer& buffer) {
  for (std::int32_t i = buffer.flashSize - 1; i >= 0; --i)
    if (buffer.flash[static_cast<std::size_t>(i)] != kErasedFlashWord) return i;
  return -1;
}

TEST(HexWriter, RoundTripsRandomBuffersThroughAFile) {
  std::mt19937 random(31337);
  test::TempFolder folder;
  struct Model {
    std::int32_t flash, eeprom;
  };
  // {1, 1} is the smallest model that still has one cell in each memory.
  const Model models[] = {{2048, 256}, {8192, 256}, {4096, 0}, {32768, 4096}, {1, 1}};
  for (const Model& model : models) {
    for (int round = 0; round < 8; ++round) {
      const MemoryBuffer saved = randomBuffer(random, model.flash, model.eeprom);
      // The same path is reused every round, so each write replaces the last. The check after the
      // loops shows no temporary file is left behind.
      const std::string path = folder.file("round.hex");
      ASSERT_TRUE(writeHexFile(path, saved).ok);
      // Starts erased, so cells the writer skipped compare equal.
      MemoryBuffer loaded = erasedBuffer(model.flash, model.eeprom);
      test::FakeUiHost ui;
      ASSERT_TRUE(readHexFile(path, loaded, ui));
      EXPECT_TRUE(ui.messages.empty());
      EXPECT_EQ(loaded.flash, saved.flash);
      EXPECT_EQ(loaded.eeprom, saved.eeprom);
      EXPECT_EQ(loaded.config, saved.config);
      EXPECT_EQ(loaded.wordsLoaded, highestProgrammedWord(saved) + 1);
    }
  }
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"round.hex"});
}

// After the round trip, FLASH cells keep only 14 bits and EEPROM cells 8. For example, CE82h
// becomes 0E82h, 1FFh becomes FFh, and -2 becomes FEh.
TEST(HexWriter, CellsWiderThanTheirMemoryStillGiveAFileTheReaderTakes) {
  MemoryBuffer saved = erasedBuffer(16, 4);
  saved.flash[0] = 0xCE82;
  saved.flash[3] = 0x7FFF;
  saved.eeprom[1] = 0x1FF;
  saved.eeprom[2] = -2;
  const std::string text = hexFileText(saved);
  MemoryBuffer loaded = erasedBuffer(16, 4);
  test::FakeUiHost ui;
  ASSERT_TRUE(readHexText(text, loaded, ui)) << text;
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(loaded.flash[0], 0x0E82);
  EXPECT_EQ(loaded.flash[3], 0x3FFF);
  EXPECT_EQ(loaded.eeprom[1], 0xFF);
  EXPECT_EQ(loaded.eeprom[2], 0xFE);
}

TEST(HexWriter, ReplacesAnExistingFileAndKeepsItsPermissions) {
  test::TempFolder folder;
  const std::string path = folder.file("image.hex");
  // The old text is longer than the new, so leftover bytes would show if the file were overwritten
  // without being cut short.
  test::writeFile(path, "old contents, longer than the new file will be .................................\n");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  MemoryBuffer buffer = erasedBuffer(2048, 256);
  ASSERT_TRUE(writeHexFile(path, buffer).ok);
  EXPECT_EQ(test::readFile(path), hexFileText(buffer));
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mode bits set before the write survive the replacement.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"image.hex"});

  // Through a symbolic link the file it points to is replaced; the link stays a link.
  ASSERT_EQ(::symlink(path.c_str(), folder.file("link.hex").c_str()), 0);
  buffer.flash[0] = 0x1111;
  ASSERT_TRUE(writeHexFile(folder.file("link.hex"), buffer).ok);
  EXPECT_EQ(test::readFile(path), hexFileText(buffer));
  struct stat linkInfo {};
  ASSERT_EQ(::lstat(folder.file("link.hex").c_str(), &linkInfo), 0);
  EXPECT_TRUE(S_ISLNK(linkInfo.st_mode));
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"image.hex", "link.hex"}));
}

TEST(HexWriter, LeavesTheOldFileAndNoTemporaryFileWhenAWriteFails) {
  test::TempFolder folder;
  const std::string oldContents = record("02000000AB2A") + "\r\n:00000001FF\r\n";
  MemoryBuffer big = erasedBuffer(8192, 256);
  // Words hold i & 3FFFh, which never equals 3FFFh below 8192. So every word is programmed, and
  // the file exceeds the 4096-byte limit.
  for (std::size_t i = 0; i < big.flash.size(); ++i) big.flash[i] = static_cast<std::int32_t>(i & 0x3FFF);

  const std::string existing = folder.file("existing.hex");
  test::writeFile(existing, oldContents);
  {
    test::FileSizeLimit limit(4096);
    const FileWriteResult result = writeHexFile(existing, big);
    EXPECT_FALSE(result.ok);
    // Each reason is the system's error text for the failing call.
    EXPECT_EQ(result.reason, "File too large");
  }
  // The failed write leaves the existing file as it was.
  EXPECT_EQ(test::readFile(existing), oldContents);
  ::mkdir(folder.file("a folder.hex").c_str(), 0700);

  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {folder.file("missing/image.hex"), "No such file or directory"},
      {folder.file("a folder.hex"), "Is a directory"},
      {folder.file("existing.hex/image.hex"), "Not a directory"},
  };
  for (const Case& c : cases) {
    const FileWriteResult result = writeHexFile(c.path, big);
    EXPECT_FALSE(result.ok) << c.path;
    EXPECT_EQ(result.reason, c.reason) << c.path;
  }
  EXPECT_EQ(test::readFile(existing), oldContents);
  // No temporary files are left, either in the folder or in the directory that was targeted.
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"a folder.hex", "existing.hex"}));
  EXPECT_TRUE(std::filesystem::is_empty(folder.file("a folder.hex")));
}

}  // namespace
}  // namespace halvren
