// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/production_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "buffer/buffer_test_support.h"
#include "support/file_size_limit.h"

namespace halvren::production {
namespace {

using test::TempFolder;

const std::string kHeader = "time_utc,model,part,revision,serial,checksum,result,seconds,hex_file,hex_sha256\n";
const std::string kSha = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// The checksum 0x6712 is written as "6712h", and 3.456 seconds as "3.46".
LogRecord passedChip() {
  LogRecord r;
  r.time = 1797143531;
  r.model = "PIC16(L)F1827";
  r.part = "PIC16LF1827";
  r.revision = 5;
  r.serial = 1000;
  r.checksum = 0x6712;
  r.result = "passed";
  r.seconds = 3.456;
  r.hexFile = "blink.hex";
  r.hexSha256 = kSha;
  return r;
}

const std::string kPassedLine =
    "2026-12-13T06:32:11Z,PIC16(L)F1827,PIC16LF1827,5,1000,6712h,passed,3.46,blink.hex," + kSha + "\n";

// The wrong-chip record shows that time 0 is written as the start of the Unix epoch and that unset
// fields come out empty. Its result contains a comma, so that field is quoted.
TEST(ProductionLog, WritesTheHeaderOnceAndOneLinePerChip) {
  TempFolder folder;
  const std::string path = folder.file("batch.csv");
  LogRecord wrong;
  wrong.time = 0;
  wrong.model = "PIC16(L)F1827";
  wrong.part = "PIC12F1822";
  wrong.result = "wrong chip, not written";
  wrong.seconds = 0.25;
  wrong.hexFile = "blink.hex";
  wrong.hexSha256 = kSha;

  ASSERT_TRUE(PrepareLogFile(path).ok);
  ASSERT_TRUE(AppendLogRecord(path, passedChip()).ok);
  const LogWrite second = AppendLogRecord(path, wrong);
  ASSERT_TRUE(second.ok) << second.error;
  EXPECT_EQ(test::readFile(path), kHeader + kPassedLine +
                                      "1970-01-01T00:00:00Z,PIC16(L)F1827,PIC12F1822,,,,\"wrong chip, not written\","
                                      "0.25,blink.hex," + kSha + "\n");
  // A log that already holds lines gets no second header.
  ASSERT_TRUE(PrepareLogFile(path).ok);
  ASSERT_TRUE(AppendLogRecord(path, passedChip()).ok);
  // The header appears only at the very start of the file, so the second PrepareLogFile added no
  // copy of it.
  EXPECT_EQ(test::readFile(path).rfind(kHeader), 0u);
  EXPECT_EQ(test::readFile(path).substr(test::readFile(path).size() - kPassedLine.size()), kPassedLine);
}

// A field is quoted when it holds a comma, a quote, a line feed or a carriage return, or when it
// starts or ends with a blank; quotes inside it are doubled. A blank in the middle needs no
// quoting.
TEST(ProductionLog, QuotesFieldsThatWouldBreakTheLine) {
  const struct {
    const char* field;
    const char* written;
  } cases[] = {
      {"plain.hex", "plain.hex"},
      {"", ""},
      {"a,b.hex", "\"a,b.hex\""},
      {"say \"hi\".hex", "\"say \"\"hi\"\".hex\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {" padded ", "\" padded \""},
      {"inner space.hex", "inner space.hex"},
  };
  for (const auto& c : cases) EXPECT_EQ(CsvField(c.field), c.written) << c.field;

  LogRecord r = passedChip();
  r.hexFile = "fw, v2.hex";
  EXPECT_NE(LogLine(r).find(",\"fw, v2.hex\"," + kSha), std::string::npos) << LogLine(r);
}

// A last line without a line end is closed first, so the new record starts on a line of its own.
TEST(ProductionLog, StartsOnAFreshLineAfterALineSomethingElseLeftUnfinished) {
  TempFolder folder;
  const std::string path = folder.file("batch.csv");
  test::writeFile(path, kHeader + "2026-12-13T06:00:00Z,PIC16(L)F18");
  ASSERT_TRUE(AppendLogRecord(path, passedChip()).ok);
  EXPECT_EQ(test::readFile(path), kHeader + "2026-12-13T06:00:00Z,PIC16(L)F18\n" + kPassedLine);
}

// FileSizeLimit caps how large the file may grow. Whether half a line or nothing at all gets
// written, the file is cut back to its earlier bytes, and the error names its path.
TEST(ProductionLog, AWriteThatFallsShortIsTakenBackAndReportedNamingTheFile) {
  TempFolder folder;
  const std::string path = folder.file("batch.csv");
  ASSERT_TRUE(AppendLogRecord(path, passedChip()).ok);
  const std::string before = test::readFile(path);
  LogWrite failed;
  {
    // Room for half a line only: the file system takes part of it, then is full.
    test::FileSizeLimit limit(before.size() + kPassedLine.size() / 2);
    failed = AppendLogRecord(path, passedChip());
  }
  EXPECT_FALSE(failed.ok);
  EXPECT_NE(failed.error.find(path), std::string::npos) << failed.error;
  EXPECT_EQ(test::readFile(path), before);
  {
    test::FileSizeLimit limit(before.size());
    failed = AppendLogRecord(path, passedChip());
  }
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(test::readFile(path), before);
}

// PrepareLogFile reports a path in a missing folder, or a path that is a folder, before any chip
// is programmed.
TEST(ProductionLog, ALogThatCannotBeOpenedIsReportedBeforeTheFirstChip) {
  TempFolder folder;
  const LogWrite nowhere = PrepareLogFile(folder.file("missing/batch.csv"));
  EXPECT_FALSE(nowhere.ok);
  EXPECT_NE(nowhere.error.find("missing/batch.csv cannot be opened"), std::string::npos) << nowhere.error;

  const LogWrite folderItself = PrepareLogFile(folder.folder());
  EXPECT_FALSE(folderItself.ok);
  EXPECT_NE(folderItself.error.find("The log file " + folder.folder()), std::string::npos) << folderItself.error;
}

TEST(ProductionLog, AReadOnlyLogIsReportedAndLeftAsItWas) {
  // Root ignores file permissions, so this case cannot fail for root.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only file";
  TempFolder folder;
  const std::string path = folder.file("batch.csv");
  test::writeFile(path, kHeader);
  // Mode 0400 leaves the file readable but not writable by its owner; both calls must fail and
  // leave the header as it was.
  ASSERT_EQ(::chmod(path.c_str(), 0400), 0);
  const LogWrite readOnly = AppendLogRecord(path, passedChip());
  EXPECT_FALSE(readOnly.ok);
  EXPECT_NE(readOnly.error.find(path), std::string::npos) << readOnly.error;
  EXPECT_FALSE(PrepareLogFile(path).ok);
  EXPECT_EQ(test::readFile(path), kHeader);
}

}  // namespace
}  // namespace halvren::production
