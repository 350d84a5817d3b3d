// SPDX-License-Identifier: GPL-3.0-or-later
#include "buffer/hex_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "buffer_test_support.h"
#include "support/fake_ui_host.h"

namespace halvren {
namespace {

using test::erasedBuffer;
using test::FakeUiHost;
using test::record;

// The end record: count 0, address 0, type 01, checksum FFh.
const std::string kEnd = ":00000001FF";
// Every refusal starts with this text, followed by the line number, ": " and the fault.
const std::string kFaultHead = "Input program file in Intel Hex Format contains errors.\r\nLine number ";

// Each record is followed by CR LF, the last one too.
std::string lines(std::initializer_list<std::string> records) {
  std::string text;
  for (const std::string& r : records) text += r + "\r\n";
  return text;
}

struct FaultCase {
  const char* what;
  std::string text;
  int line;
  const char* fault;
};

// Reads `text` into an erased buffer of 2048 words and 256 bytes, expecting a refusal:
// the host with the messages the reader gave.
FakeUiHost RefusedRead(const std::string& text) {
  MemoryBuffer buffer = erasedBuffer(2048, 256);
  FakeUiHost ui;
  EXPECT_FALSE(readHexText(text, buffer, ui));
  return ui;
}

// Only the first fault is reported. The cases fix the order of the checks: the count's parity
// comes before the address's, and lower-case hex digits end in the checksum fault. Comment lines
// count as lines, and a lone CR, a lone LF or CR LF each end a line; runs of line feeds shrink as
// the comments below work out.
TEST(HexReader, ReportsTheFirstFaultWithItsLineNumber) {
  const std::string good = record("02000000FF3F");
  const FaultCase cases[] = {
      {"no colon", "X00000001FF", 1, "The record does not begin with ':' simbol."},
      {"leading blank", " " + kEnd, 1, "The record does not begin with ':' simbol."},
      {"NUL before colon", std::string(1, '\0') + kEnd, 1, "The record does not begin with ':' simbol."},
      {"too short", ":000000010", 1, "The record is too short."},
      {"bad checksum", ":00000001FE", 1, "Invalid 'checksum' field in the record."},
      {"lower-case data", ":02000000ff3fc0", 1, "Invalid 'checksum' field in the record."},
      {"lower-case checksum", ":0200000000100ee", 1, "Invalid 'checksum' field in the record."},
      {"type 02", record("020000021000"), 1, "Invalid 'record type' field in the record."},
      {"type 03", record("0400000300001000"), 1, "Invalid 'record type' field in the record."},
      {"type unparsable", record("020000G0FF3F"), 1, "Invalid 'record type' field in the record."},
      {"04 short data", record("0200000401"), 1, "Invalid '04 type' record."},
      {"04 long data", record("020000040001FF"), 1, "Invalid '04 type' record."},
      {"04 with address", record("020010040001"), 1, "Invalid '04 type' record."},
      {"04 unparsable", record("02000004000G"), 1, "Invalid '04 type' record."},
      {"count unparsable", record("G0000000FF3F"), 1, "Invalid 'number of bytes' field in the record."},
      {"address unparsable", record("020G0000FF3F"), 1, "Invalid 'address' field in the record."},
      {"odd count", record("03000000FF3FFF"), 1, "Field 'number of bytes' in the record must contain an even value."},
      {"odd address", record("02000100FF3F"), 1, "Field 'address' in the record must contain an even value."},
      {"count before address", record("03000100FF3FFF"), 1,
       "Field 'number of bytes' in the record must contain an even value."},
      {"length mismatch", record("04000000FF3F"), 1, "The record does not contain the specified number of bytes."},
      {"flash top bits", record("02000000FFFF"), 1, "Invalid data byte in the record."},
      {"flash 4000h", record("020000000040"), 1, "Invalid data byte in the record."},
      {"group unparsable", record("020000000G00"), 1, "Invalid data byte in the record."},
      {"config unparsable", lines({record("020000040001"), record("02000E00FFG0")}), 2,
       "Invalid data byte in the record."},
      {"eeprom unparsable", lines({record("020000040001"), record("02E00000G000")}), 2,
       "Invalid data byte in the record."},
      {"fault after good lines", lines({good, good, ":0000"}), 3, "The record is too short."},
      {"comment counts as a line", lines({"; made by hand", good, "junk"}), 3,
       "The record does not begin with ':' simbol."},
      {"one blank line between records is removed", good + "\r\n\r\n" + "junk", 2,
       "The record does not begin with ':' simbol."},
      {"LF only", good + "\n" + good + "\n" + "junk", 3, "The record does not begin with ':' simbol."},
      {"CR only", good + "\r" + "junk", 2, "The record does not begin with ':' simbol."},
      // Five line feeds: pairs collapse twice, 5 -> 3 -> 2, leaving one blank line.
      {"five line feeds", good + "\n\n\n\n\n" + "junk", 3, "The record does not begin with ':' simbol."},
      // CR LF CR LF CR LF: six line feeds -> 3 -> 2.
      {"two blank lines", good + "\r\n\r\n\r\n" + "junk", 3, "The record does not begin with ':' simbol."},
      {"blank line of spaces stays a line", good + "\r\n   \r\n" + "junk", 3,
       "The record does not begin with ':' simbol."},
  };
  // Each case must give exactly one error message.
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    const FakeUiHost ui = RefusedRead(c.text);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, kFaultHead + std::to_string(c.line) + ": " + c.fault);
    EXPECT_EQ(ui.messages[0].kind, kMessageError);
  }
}

TEST(HexReader, StoresEachRegionByWordAddress) {
  MemoryBuffer buffer = erasedBuffer(2048, 256);
  FakeUiHost ui;
  // The first type 04 record selects upper address 0000. Word address is byte address / 2
  // throughout, so byte 10h is word 8 and byte FFEh is word 7FFh.
  const std::string text = lines({
      ":020000040000FA",
      record("0400000034120000"),      // words 0 and 1: 1234h, 0
      record("02001000FF3F"),          // word 8: 3FFFh
      record("02000A00") + "  ",     // empty data despite its count: skipped; trailing blanks removed
      record("10002000"),              // type 00 with count 10h and no data: skipped
      record("00000005"),              // type 05: ignored
      record("020FFE00AB2A"),          // last FLASH word 7FFh
      record("020000040001"),
      record("080000000100020003000400"),    // user IDs 8000h-8003h: accepted, dropped
      record("02000C00FF3F"),          // device ID 8006h
      record("04000E00FFFF3412"),      // config 1 = low 14 bits of FFFFh, config 2 = 1234h
      record("04E000003412AB00"),      // EEPROM 0 = 34h (low byte of 1234h), 1 = ABh
      record("02E1FE005A00"),          // EEPROM FFh
      kEnd,
      "garbage after the end is never examined",
  });
  EXPECT_TRUE(readHexText(text, buffer, ui));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(buffer.flash[0], 0x1234);
  EXPECT_EQ(buffer.flash[1], 0);
  EXPECT_EQ(buffer.flash[2], 0x3FFF);
  EXPECT_EQ(buffer.flash[8], 0x3FFF);
  // The data bytes are little-endian, so AB 2A gives 2AABh.
  EXPECT_EQ(buffer.flash[0x7FF], 0x2AAB);
  EXPECT_EQ(buffer.config[1], 0x3FFF);
  EXPECT_EQ(buffer.config[2], 0x1234);
  EXPECT_EQ(buffer.eeprom[0], 0x34);
  EXPECT_EQ(buffer.eeprom[1], 0xAB);
  EXPECT_EQ(buffer.eeprom[2], 0xFF);
  EXPECT_EQ(buffer.eeprom[0xFF], 0x5A);
  // The highest FLASH word written is 7FFh, so 800h words are counted.
  EXPECT_EQ(buffer.wordsLoaded, 0x800);
  // Only words 0, 1 and 7FFh differ from 3FFFh; word 8 was written with 3FFFh.
  EXPECT_EQ(std::count(buffer.flash.begin(), buffer.flash.end(), 0x3FFF), 2048 - 3);
}

TEST(HexReader, CountsWordsLoadedFromTheHighestFlashWord) {
  struct Case {
    std::string text;
    std::int32_t wordsLoaded;
  };
  // wordsLoaded is the highest FLASH word stored plus one, or 0. Byte address 12h is word 9,
  // giving 10; a file with only configuration words gives 0.
  const Case cases[] = {
      {kEnd, 0},
      {"", 0},
      {record("02000000") + "\r\n" + kEnd, 0},
      {record("02001200FF3F"), 10},  // no end record: read to the last line and accepted
      {lines({record("02001200FF3F"), record("02000000")}), 10},
      {lines({record("020000040001"), record("04000E00FF3FFF3F")}), 0},
  };
  for (const Case& c : cases) {
    MemoryBuffer buffer = erasedBuffer(2048, 256);
    // A stale count that every read must replace.
    buffer.wordsLoaded = 777;
    FakeUiHost ui;
    EXPECT_TRUE(readHexText(c.text, buffer, ui)) << c.text;
    EXPECT_EQ(buffer.wordsLoaded, c.wordsLoaded) << c.text;
    EXPECT_TRUE(ui.messages.empty()) << c.text;
  }
}

TEST(HexReader, KeepsTheWordsBeforeAFaultInsideARecord) {
  MemoryBuffer buffer = erasedBuffer(2048, 256);
  FakeUiHost ui;
  // The file's first line is a comment. The record's third word, FFFFh, is wider than 14 bits, so
  // the read stops there with words 0 and 1 already stored.
  EXPECT_FALSE(readHexText(lines({"; the third word is too wide", record("0600000034127816FFFF")}),
                           buffer, ui));
  EXPECT_EQ(buffer.flash[0], 0x1234);
  EXPECT_EQ(buffer.flash[1], 0x1678);
  EXPECT_EQ(buffer.flash[2], 0x3FFF);
  // The two stored words are counted even though the read fails.
  EXPECT_EQ(buffer.wordsLoaded, 2);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, kFaultHead + "2: Invalid data byte in the record.");
}

TEST(HexReader, ReachesConfigurationAndEepromThroughExtendedAddresses) {
  // Byte address 1000Eh is configuration word 1, 1E000h is EEPROM address 0.
  MemoryBuffer buffer = erasedBuffer(2048, 16);
  FakeUiHost ui;
  EXPECT_TRUE(readHexText(lines({record("020000040001"), record("02000E00A41F"), record("02E000003C00"), kEnd}),
                          buffer, ui));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(buffer.config[1], 0x1FA4);
  EXPECT_EQ(buffer.config[2], 0x3FFF);
  EXPECT_EQ(buffer.eeprom[0], 0x3C);
}

// The out-of-range notice: an information message, not a refusal. It lists word addresses as four
// hex digits.
std::string warningText(int count, const std::string& list) {
  return "Warning!\r\nInput program file in Intel Hex Format contains errors.\r\nThere are data for " +
         std::to_string(count) + " addresses out of range:\r\n" + list + "\r\n";
}

TEST(HexReader, ListsDataOutsideEveryMemory) {
  // 16 FLASH words and 4 EEPROM bytes make small ranges that are easy to leave.
  MemoryBuffer buffer = erasedBuffer(16, 4);
  FakeUiHost ui;
  const std::string text = lines({
      record("04001E0001000200"),  // words Fh (FLASH) and 10h (beyond the FLASH)
      record("020000040001"),
      record("0400080011002200"),  // 8004h, 8005h
      record("020012003300"),      // 8009h
      record("04E006004400AA00"),  // EEPROM 3 (stored) and 4 (beyond the EEPROM)
      record("020000040002"),
      record("020000005500"),      // word 10000h, listed as 0000
      kEnd,
  });
  EXPECT_TRUE(readHexText(text, buffer, ui));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, kMessageInformation);
  // Six entries, in file order. Byte address 1E008h, EEPROM byte 4, lists as word F004h, and word
  // 10000h keeps only its low four digits.
  EXPECT_EQ(ui.messages[0].text, warningText(6, "0010, 8004, 8005, 8009, F004, 0000."));
  EXPECT_EQ(buffer.flash[0xF], 1);
  EXPECT_EQ(buffer.eeprom[3], 0x44);
  // Word 10h was refused, so the count stops at word Fh, giving 16.
  EXPECT_EQ(buffer.wordsLoaded, 16);
}

TEST(HexReader, AbbreviatesALongOutOfRangeList) {
  // 30 words from 8009h on: the first 16 entries, "..., " and the last 8.
  std::string text = record("020000040001");
  // After the extended address, byte address 12h + 2·word is word 8009h + word, outside every
  // memory.
  for (int word = 0; word < 30; ++word) text += "\r\n" + record("02" + hex4(0x12 + 2 * word) + "000000");
  MemoryBuffer buffer = erasedBuffer(2048, 256);
  FakeUiHost ui;
  EXPECT_TRUE(readHexText(text, buffer, ui));
  std::string list;
  for (int i = 0; i < 16; ++i) list += hex4(0x8009 + i) + ", ";
  list += "..., ";
  // Entries 22 to 29 are the last eight; the final one ends with a period instead of a comma.
  for (int i = 22; i < 30; ++i) list += hex4(0x8009 + i) + (i < 29 ? ", " : ".");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, warningText(30, list));

  // 24 entries are still listed whole; repeats count.
  text = record("020000040001");
  // The same address 24 times, each repeat a separate entry.
  for (int word = 0; word < 24; ++word) text += "\r\n" + record("02001200FF3F");
  FakeUiHost ui24;
  // buffer is reused from the first read; only ui24 is new.
  EXPECT_TRUE(readHexText(text, buffer, ui24));
  std::string whole;
  for (int i = 0; i < 24; ++i) whole += std::string("8009") + (i < 23 ? ", " : ".");
  ASSERT_EQ(ui24.messages.size(), 1u);
  EXPECT_EQ(ui24.messages[0].text, warningText(24, whole));
}

TEST(HexReader, ListsUnparsableDataOutsideEveryMemoryWithoutAFault) {
  // Outside every memory a value is not checked, only listed.
  MemoryBuffer buffer = erasedBuffer(2048, 256);
  FakeUiHost ui;
  // ZZZZ at word 8004h is not hex, but nothing is stored there, so it is only listed.
  EXPECT_TRUE(readHexText(record("020000040001") + "\r\n" + record("02000800ZZZZ"), buffer, ui));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, warningText(1, "8004."));
}

TEST(HexReader, SurvivesArbitraryInput) {
  // A fixed seed makes every run see the same inputs.
  std::mt19937 random(20240611);
  const std::string valid = lines({record("10000000000001000200030004000500060007"), record("020000040001"),
                                   record("04000E00FF3FFF3F"), record("04E0000012003400"), kEnd});
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    // Even rounds use up to 599 random bytes. Odd rounds use the valid file with one to four
    // edits.
    if (round % 2 == 0) {
      text.resize(random() % 600);
      for (char& c : text) c = static_cast<char>(random() % 256);
    } else {
      text = valid;  // a valid file with a few bytes changed, dropped or repeated
      // The loop stops on empty text, where % text.size() would divide by zero.
      for (int edits = 1 + random() % 4; edits > 0 && !text.empty(); --edits) {
        const std::size_t at = random() % text.size();
        // Each edit replaces one byte, erases up to 5 bytes, or inserts a copy of up to 40 bytes
        // starting at the same position.
        switch (random() % 3) {
          // The array has 24 elements counting its terminating NUL, so % 24 can pick any of them,
          // the embedded NUL and the terminator included.
          case 0: text[at] = "0123456789ABCDEF:\r\n\0 af"[random() % 24]; break;
          case 1: text.erase(at, 1 + random() % 5); break;
          default: text.insert(at, text.substr(at, 1 + random() % 40)); break;
        }
      }
    }
    MemoryBuffer buffer = erasedBuffer(64, 16);
    FakeUiHost ui;
    const bool accepted = readHexText(text, buffer, ui);
    // Whatever the input, there is at most one message. A refusal gives an error with the fault
    // heading; an acceptance gives at most an information notice. Values stay in range and sizes
    // stay unchanged.
    ASSERT_LE(ui.messages.size(), 1u);
    if (!accepted) {
      ASSERT_EQ(ui.messages.size(), 1u);
      ASSERT_EQ(ui.messages[0].kind, kMessageError);
      ASSERT_EQ(ui.messages[0].text.rfind(kFaultHead, 0), 0u);
    } else if (!ui.messages.empty()) {
      ASSERT_EQ(ui.messages[0].kind, kMessageInformation);
    }
    for (std::int32_t word : buffer.flash) ASSERT_TRUE(word >= 0 && word <= 0x3FFF);
    for (std::int32_t byte : buffer.eeprom) ASSERT_TRUE(byte >= 0 && byte <= 0xFF);
    ASSERT_EQ(buffer.flash.size(), 64u);
    ASSERT_EQ(buffer.eeprom.size(), 16u);
    // At most 64, the FLASH size.
    ASSERT_LE(buffer.wordsLoaded, 64);
  }
}

TEST(HexReader, HandlesHugeLinesAndNulBytes) {
  struct Case {
    const char* what;
    std::string text;
    const char* fault;
  };
  // 2^20 'F' digits, that is 2^19 bytes of FFh after the colon.
  std::string longData(1 << 20, 'F');
  // A record with count 10h and a megabyte of data has a valid checksum, so the count and length
  // mismatch is what fails. NUL bytes in the data fail as data, and NUL bytes alone fail as a
  // missing colon.
  const Case cases[] = {
      // 2^19 - 1 pairs FF sum to -FFh modulo 256: the checksum FF matches, and type FF fails.
      {"a megabyte of digits", ":" + longData, "Invalid 'record type' field in the record."},
      {"a megabyte of digits, wrong checksum", ":" + longData + "E", "Invalid 'checksum' field in the record."},
      {"a megabyte record with a valid checksum", record("10000000" + longData),
       "The record does not contain the specified number of bytes."},
      {"a megabyte of line feeds, then junk", std::string(1 << 20, '\n') + "junk",
       "The record does not begin with ':' simbol."},
      {"NUL bytes in the data", record(std::string("02000000") + '\0' + '\0' + "3F"), "Invalid data byte in the record."},
      {"only NUL bytes", std::string(4096, '\0'), "The record does not begin with ':' simbol."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FakeUiHost ui = RefusedRead(c.text);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find(c.fault), std::string::npos) << ui.messages[0].text;
  }
}

TEST(HexReader, ReadsFilesAndRefusesWhatIsNoHexFile) {
  test::TempFolder folder;
  test::writeFile(folder.file("good.hex"), lines({record("02000000AB2A"), kEnd}));
  MemoryBuffer buffer = erasedBuffer(2048, 256);
  FakeUiHost ui;
  EXPECT_TRUE(readHexFile(folder.file("good.hex"), buffer, ui));
  EXPECT_EQ(buffer.flash[0], 0x2AAB);
  EXPECT_EQ(buffer.wordsLoaded, 1);
  EXPECT_TRUE(ui.messages.empty());

  // A named pipe, to be refused as not a regular file.
  ASSERT_EQ(::mkfifo(folder.file("pipe.hex").c_str(), 0600), 0);
  // A sparse file far beyond the limit: refused before anything of it is read.
  {
    std::ofstream big(folder.file("huge.hex"));
  }
  // truncate extends the empty file to 300 MiB, 314572800 bytes, without writing any data.
  ASSERT_EQ(::truncate(folder.file("huge.hex").c_str(), 300LL * 1024 * 1024), 0);
  // One byte over kMaxHexFileBytes, which the message gives as 8388608.
  test::writeFile(folder.file("limit.hex"), std::string(kMaxHexFileBytes + 1, '\n'));
  ::mkdir(folder.file("folder.hex").c_str(), 0700);

  struct Case {
    std::string path;
    std::string expected;
  };
  const Case cases[] = {
      {folder.file("missing.hex"),
       "The file " + folder.file("missing.hex") + " could not be read:\r\nNo such file or directory."},
      {folder.file("folder.hex"), "The file " + folder.file("folder.hex") + " could not be read:\r\nIs a directory."},
      {folder.file("pipe.hex"), "The file " + folder.file("pipe.hex") + " could not be read:\r\nNot a regular file."},
      {folder.file("huge.hex"), "The file " + folder.file("huge.hex") +
                                     " was not read:\r\nit holds 314572800 bytes, far more than any Intel HEX image of a "
                                     "PIC16 chip (at most 8388608 bytes are read)."},
      {folder.file("limit.hex"), "The file " + folder.file("limit.hex") +
                                      " was not read:\r\nit holds 8388609 bytes, far more than any Intel HEX image of a "
                                      "PIC16 chip (at most 8388608 bytes are read)."},
  };
  for (const Case& c : cases) {
    FakeUiHost failing;
    // Set to 5 before each refusal; every refusal resets it to 0, even one made before any byte is
    // read.
    buffer.wordsLoaded = 5;
    EXPECT_FALSE(readHexFile(c.path, buffer, failing)) << c.path;
    ASSERT_EQ(failing.messages.size(), 1u) << c.path;
    EXPECT_EQ(failing.messages[0].text, c.expected);
    EXPECT_EQ(failing.messages[0].kind, kMessageError);
    EXPECT_EQ(buffer.wordsLoaded, 0);
  }

  // A file of exactly the limit is read (here: all blank lines, accepted with nothing in it).
  test::writeFile(folder.file("limit.hex"), std::string(kMaxHexFileBytes, '\n'));
  FakeUiHost atLimit;
  // Exactly the limit passes, read into the same buffer again.
  EXPECT_TRUE(readHexFile(folder.file("limit.hex"), buffer, atLimit));
  EXPECT_TRUE(atLimit.messages.empty());
}

}  // namespace
}  // namespace halvren
