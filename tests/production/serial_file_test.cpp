// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/serial_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "buffer/buffer_test_support.h"
#include "support/file_size_limit.h"

namespace halvren::production {
namespace {

using test::TempFolder;

// A missing file has its own status, not a failure, so the caller can fall back to the plan's
// first number.
TEST(SerialFile, AMissingFileLeavesTheFirstNumberToTheBatch) {
  TempFolder folder;
  EXPECT_EQ(ReadSerialFile(folder.file("serial.txt")).status, SerialFileRead::Status::Missing);
}

TEST(SerialFile, WritesTheNumberAndReadsItBackWithNothingLeftBeside) {
  TempFolder folder;
  const std::string path = folder.file("serial.txt");
  // 0x100000000 is 4294967296, one past the 32-bit range, so the file must carry a number wider
  // than 32 bits both ways.
  for (const std::uint64_t next : {std::uint64_t{1000}, std::uint64_t{1001}, std::uint64_t{0x100000000}}) {
    const SerialFileWrite written = WriteSerialFile(path, next);
    ASSERT_TRUE(written.ok) << written.error;
    const SerialFileRead read = ReadSerialFile(path);
    ASSERT_EQ(read.status, SerialFileRead::Status::Ok) << read.error;
    EXPECT_EQ(read.next, next);
  }
  // Only the last number written remains, in decimal with one trailing newline.
  EXPECT_EQ(test::readFile(path), "4294967296\n");
  // No side or temporary file is left beside serial.txt after three writes.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"serial.txt"});
}

TEST(SerialFile, ReadsANumberTypedByHandWithBlanksAround) {
  TempFolder folder;
  const std::string path = folder.file("serial.txt");
  // Leading spaces, a CRLF ending and a trailing blank line are all tolerated around the single
  // number.
  test::writeFile(path, "  1234\r\n\n");
  const SerialFileRead read = ReadSerialFile(path);
  ASSERT_EQ(read.status, SerialFileRead::Status::Ok) << read.error;
  EXPECT_EQ(read.next, 1234u);
}

TEST(SerialFile, RefusesAFileThatHoldsAnythingButOneNumberNamingIt) {
  TempFolder folder;
  const std::string path = folder.file("serial.txt");
  const std::string tooLong(100, '1');
  // Empty text, a bare newline, two numbers on one line or on two lines, a sign, an &H prefix, an
  // exponent, a value past 64 bits and a 100-digit run must all fail; unlike ReadWholeNumber, the
  // file takes decimal only.
  for (const std::string& contents : {std::string(), std::string("\n"), std::string("12 13\n"), std::string("-5\n"),
                                      std::string("&H10\n"), std::string("1e3\n"),
                                      std::string("99999999999999999999999\n"), std::string("1000\n1001\n"), tooLong}) {
    test::writeFile(path, contents);
    const SerialFileRead read = ReadSerialFile(path);
    EXPECT_EQ(read.status, SerialFileRead::Status::Failed) << "'" << contents << "'";
    // Each refusal names the file's path.
    EXPECT_NE(read.error.find(path), std::string::npos) << read.error;
  }
  // A directory at the path fails as unreadable rather than reading as missing.
  std::filesystem::create_directory(folder.file("folder"));
  const SerialFileRead read = ReadSerialFile(folder.file("folder"));
  EXPECT_EQ(read.status, SerialFileRead::Status::Failed);
  EXPECT_NE(read.error.find("folder cannot be read"), std::string::npos) << read.error;
}

TEST(SerialFile, AFileThatCannotBeWrittenIsAnErrorNamingItAndKeepsItsNumber) {
  TempFolder folder;
  // The parent folder does not exist, so the write fails and the message names the path given.
  const SerialFileWrite nowhere = WriteSerialFile(folder.file("missing/serial.txt"), 1);
  EXPECT_FALSE(nowhere.ok);
  EXPECT_NE(nowhere.error.find("missing/serial.txt cannot be written"), std::string::npos) << nowhere.error;

  // A full disk.
  const std::string path = folder.file("serial.txt");
  ASSERT_TRUE(WriteSerialFile(path, 1005).ok);
  SerialFileWrite full;
  {
    // The limit holds only within this block, so the read and the listing below run without it.
    test::FileSizeLimit limit(2);
    full = WriteSerialFile(path, 1006);
  }
  EXPECT_FALSE(full.ok);
  EXPECT_NE(full.error.find(path), std::string::npos) << full.error;
  // The failed write leaves the earlier 1005 readable and no partial or extra file beside it.
  EXPECT_EQ(ReadSerialFile(path).next, 1005u);
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"serial.txt"}));
}

TEST(SerialFile, AReadOnlyFolderKeepsTheNumber) {
  // Permission bits do not stop root, so the expected failure would not happen.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
  TempFolder folder;
  const std::string path = folder.file("serial.txt");
  ASSERT_TRUE(WriteSerialFile(path, 1005).ok);
  // Only the folder loses write permission; the file itself stays writable, so this failure shows
  // the write needs to change the folder's entries.
  ASSERT_EQ(::chmod(folder.folder().c_str(), 0500), 0);
  // The folder's permission is put back right after this call, before any assertion, so the folder
  // can still be emptied and removed at the end.
  const SerialFileWrite written = WriteSerialFile(path, 1006);
  ::chmod(folder.folder().c_str(), 0700);
  EXPECT_FALSE(written.ok);
  EXPECT_NE(written.error.find(path), std::string::npos) << written.error;
  EXPECT_EQ(ReadSerialFile(path).next, 1005u);
}

TEST(SerialFile, GivesTheRunsFirstNumberFromTheFileOrThePlan) {
  TempFolder folder;
  const std::string path = folder.file("serial.txt");
  SerialPlan plan;
  plan.start = 1000;
  plan.bytes = 2;
  // An empty path means no serial file, so the plan's start of 1000 is used.
  EXPECT_EQ(FirstSerialNumber(plan, "").number, 1000u);
  // A path to a file not yet written reads as Missing and also falls back to 1000.
  EXPECT_EQ(FirstSerialNumber(plan, path).number, 1000u);

  // 65535 is the largest value two bytes hold, so the file's number is used over the plan's start.
  ASSERT_TRUE(WriteSerialFile(path, 65535).ok);
  EXPECT_EQ(FirstSerialNumber(plan, path).number, 65535u);
  ASSERT_TRUE(WriteSerialFile(path, 65536).ok);
  // 65536 needs three bytes; the result has no number and the error gives path, value and byte
  // count.
  FirstSerial used = FirstSerialNumber(plan, path);
  EXPECT_FALSE(used.number);
  EXPECT_NE(used.error.find("serial file " + path + " holds the next number, 65536, which does not fit in 2 bytes"),
            std::string::npos)
      << used.error;

  // Text that is not a number is an error naming the path, not a fallback to the plan.
  test::writeFile(path, "x\n");
  used = FirstSerialNumber(plan, path);
  EXPECT_FALSE(used.number);
  EXPECT_NE(used.error.find(path), std::string::npos) << used.error;
}

}  // namespace
}  // namespace halvren::production
