// SPDX-License-Identifier: GPL-3.0-or-later
// The reader and the writer against tools no one here wrote: gpasm (gputils) assembles
// the sources under tests/buffer/asm, srec_cat (srecord) decodes the files both produce.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "buffer/hex_reader.h"
#include "buffer/hex_writer.h"
#include "buffer_test_support.h"
#include "support/fake_ui_host.h"
#include "support/test_paths.h"

namespace halvren {
namespace {

using test::erasedBuffer;
using test::runIn;
using test::TempFolder;

// What a source's ";=" lines say loading its assembled file must give.
struct Expectation {
  MemoryBuffer buffer;
  // Counts the ";=" lines read, so a source whose expectations went unread fails the check that
  // more than five were found.
  int statements = 0;
};

Expectation expectationOf(const std::string& sourcePath) {
  std::istringstream source(test::readFile(sourcePath));
  Expectation expected;
  std::string line;
  while (std::getline(source, line)) {
    // Only the text after ";=" is read, so an expectation can follow assembler code on the same
    // line.
    const std::size_t mark = line.find(";=");
    if (mark == std::string::npos) continue;
    std::istringstream fields(line.substr(mark + 2));
    std::string kind;
    std::string first, second, third, fourth;
    // Fields a line lacks stay empty strings; the model and config branches treat those as absent.
    fields >> kind >> first >> second >> third >> fourth;
    // std::stol throws on an empty or non-hex field, so flash, eeprom and userid lines need every
    // field they use.
    const auto hex = [](const std::string& text) { return static_cast<std::int32_t>(std::stol(text, nullptr, 16)); };
    if (kind == "model") {
      // A model line replaces the whole buffer, dropping cells set before it, so it must come
      // first. Its third field is the number of config words (2 when missing), and "classic" as a
      // fourth switches the address map.
      expected.buffer = erasedBuffer(std::stoi(first), std::stoi(second), third.empty() ? 2 : std::stoi(third));
      if (fourth == "classic") expected.buffer.map = test::kClassicMap;
    } else if (kind == "flash") {
      // .at throws for an address past the model's FLASH, so the model line must give a large
      // enough size.
      expected.buffer.flash.at(static_cast<std::size_t>(hex(first))) = hex(second);
    } else if (kind == "eeprom") {
      expected.buffer.eeprom.at(static_cast<std::size_t>(hex(first))) = hex(second);
    } else if (kind == "config") {
      // Config words are counted from index 1; index 0 is never set here, just as bytesOf reads 1
      // through configWordsInUse.
      expected.buffer.config[1] = hex(first);
      if (!second.empty()) expected.buffer.config[2] = hex(second);
      if (!third.empty()) expected.buffer.config[3] = hex(third);
    } else if (kind == "userid") {
      expected.buffer.userId = {hex(first), hex(second), hex(third), hex(fourth)};
    } else {
      ADD_FAILURE() << "unknown expectation: " << line;
    }
    // Unknown kinds are counted too, after their failure is recorded.
    ++expected.statements;
  }
  return expected;
}

struct Range {
  const char* what;
  std::int64_t start, end;  // byte addresses, end excluded
  const char* fill;         // srec_cat bytes for the erased cells
};

// The address ranges of the chip's memories in the buffer's map; a chip without EEPROM
// has none there.
std::vector<Range> rangesOf(const MemoryBuffer& buffer) {
  // Map entries are word addresses; doubling them gives the byte addresses HEX records and
  // srec_cat use. 2LL keeps the product 64-bit. For example, a 2048-word FLASH spans bytes 0 to
  // 4096, and the four user IDs take 8 bytes.
  const std::int64_t ids = 2LL * buffer.map.userIdWord, config = 2LL * buffer.map.configWord;
  const std::int64_t eeprom = 2LL * buffer.map.eepromHexWord;
  std::vector<Range> ranges{{"FLASH", 0, 2LL * buffer.flashSize, "0xFF 0x3F"},
                            {"userIDs", ids, ids + 8, "0xFF 0x3F"},
                            {"configuration", config, config + 2LL * configWordsInUse(buffer), "0xFF 0x3F"}};
  // EEPROM cells are filled with FF 00, the erased byte followed by the zero high byte that
  // bytesOf writes.
  if (buffer.eepromSize > 0) ranges.push_back({"EEPROM", eeprom, eeprom + 2LL * buffer.eepromSize, "0xFF 0x00"});
  return ranges;
}

// srec_cat's binary image of one range of a HEX file, erased cells filled in; fails the
// test when srec_cat fails or has anything to say.
std::string imageOf(const TempFolder& folder, const std::string& hexFile, const Range& range) {
  const std::string binary = hexFile + "." + range.what + ".bin";
  const std::string start = std::to_string(range.start), end = std::to_string(range.end);
  // Crops the file to the range, generates the fill bytes wherever the file has no data there,
  // shifts the range to start at 0 and writes it as raw binary. Cells a file leaves out then
  // compare equal to erased cells.
  const test::CommandResult run =
      runIn(folder, "srec_cat '(' " + hexFile + " -intel -crop " + start + " " + end + " -generate " + start + " " +
                        end + " -repeat-data " + range.fill + " -exclude -within " + hexFile + " -intel ')' -offset -" +
                        start + " -o " + binary + " -binary");
  EXPECT_EQ(run.exitStatus, 0) << hexFile << " " << range.what << ": " << run.output;
  EXPECT_EQ(run.output, "") << hexFile << " " << range.what;
  const std::string image = test::readFile(folder.file(binary));
  // The size check catches an image that stops short of the range's end.
  EXPECT_EQ(static_cast<std::int64_t>(image.size()), range.end - range.start) << hexFile << " " << range.what;
  return image;
}

// The bytes a buffer's ranges hold in a HEX file: words low byte first, EEPROM bytes
// with a high byte of 0.
std::string bytesOf(const MemoryBuffer& buffer, const Range& range) {
  std::string bytes;
  const auto word = [&bytes](std::int32_t value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
  };
  // The range is picked by its start address, not its name; the checks are not chained with else.
  if (range.start == 0)
    for (std::int32_t i = 0; i < buffer.flashSize; ++i) word(buffer.flash[static_cast<std::size_t>(i)]);
  if (range.start == 2LL * buffer.map.userIdWord)
    for (const std::int32_t id : buffer.userId) word(id);
  if (range.start == 2LL * buffer.map.configWord)
    for (int i = 1; i <= configWordsInUse(buffer); ++i) word(buffer.config[static_cast<std::size_t>(i)]);
  if (range.start == 2LL * buffer.map.eepromHexWord)
    for (std::int32_t i = 0; i < buffer.eepromSize; ++i) word(buffer.eeprom[static_cast<std::size_t>(i)] & 0xFF);
  return bytes;
}

TEST(HexTools, LoadsWhatGpasmAssemblesAndWritesWhatSrecCatReadsTheSame) {
  const std::string sources[] = {"pic16f1826", "pic16f1847", "pic16f1938", "pic16f1613", "pic16f628a", "pic16f877a"};
  for (const std::string& part : sources) {
    SCOPED_TRACE(part);
    TempFolder folder;
    const std::string source = test::sourcePath("tests/buffer/asm/" + part + ".asm");
    const Expectation expected = expectationOf(source);
    // Guards against a source whose ";=" lines were missed, which would make every comparison
    // below vacuous.
    ASSERT_GT(expected.statements, 5);

    const test::CommandResult assembled = runIn(folder, "gpasm -o gpasm.hex '" + source + "'");
    ASSERT_EQ(assembled.exitStatus, 0) << assembled.output;
    EXPECT_EQ(assembled.output, "");

    // Starts erased at the expected sizes and map, like the expected buffer, so cells the HEX file
    // leaves out compare equal.
    MemoryBuffer loaded =
        erasedBuffer(expected.buffer.flashSize, expected.buffer.eepromSize, expected.buffer.configWords);
    loaded.map = expected.buffer.map;
    test::FakeUiHost ui;
    ASSERT_TRUE(readHexFile(folder.file("gpasm.hex"), loaded, ui));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(loaded.flash, expected.buffer.flash);
    EXPECT_EQ(loaded.eeprom, expected.buffer.eeprom);
    EXPECT_EQ(loaded.config, expected.buffer.config);
    EXPECT_EQ(loaded.userId, expected.buffer.userId);

    // Our file may split records differently from gpasm's. Only the decoded bytes of each range
    // are compared: gpasm's against ours, and ours against the buffer.
    ASSERT_TRUE(writeHexFile(folder.file("ours.hex"), loaded).ok);
    for (const Range& range : rangesOf(loaded)) {
      const std::string original = imageOf(folder, "gpasm.hex", range);
      const std::string ours = imageOf(folder, "ours.hex", range);
      EXPECT_TRUE(original == ours) << range.what << " images differ";
      EXPECT_TRUE(ours == bytesOf(loaded, range)) << range.what;
    }
  }
}

TEST(HexTools, SrecCatDecodesEveryKindOfWrittenFileToTheBuffer) {
  // A fixed seed makes every run draw the same buffers.
  std::mt19937 random(4711);
  TempFolder folder;
  std::vector<MemoryBuffer> buffers;
  // Only the configuration is written for this one.
  buffers.push_back(erasedBuffer(2048, 256));  // three lines only
  MemoryBuffer eepromOnly = erasedBuffer(2048, 256);
  // Programs only EEPROM, so an EEPROM section follows the configuration with no FLASH records.
  eepromOnly.eeprom[0] = 1;
  eepromOnly.eeprom[1] = 2;
  buffers.push_back(eepromOnly);
  MemoryBuffer noEeprom = erasedBuffer(4096, 0);
  // Programs only the last word of a model without EEPROM, so every erased word below it is
  // written too.
  noEeprom.flash[4095] = 0x1234;
  buffers.push_back(noEeprom);
  MemoryBuffer full = erasedBuffer(32768, 4096);
  // Random values stay below 4000h, within the 14 bits of the erased word 3FFFh.
  for (std::int32_t& word : full.flash) word = static_cast<std::int32_t>(random() % 0x4000);
  for (std::int32_t& byte : full.eeprom) byte = static_cast<std::int32_t>(random() % 0x100);
  full.config = {0, static_cast<std::int32_t>(random() % 0x4000), static_cast<std::int32_t>(random() % 0x4000)};
  buffers.push_back(full);
  // A model with three config words, so configuration ranges of both lengths get decoded.
  MemoryBuffer threeWords = erasedBuffer(2048, 0, 3);
  threeWords.userId = {0x0001, 0x3FFF, 0x2ABC, 0x0000};
  threeWords.config = {0, 0x0EE3, 0x3F83, 0x1234};
  buffers.push_back(threeWords);
  MemoryBuffer classic = erasedBuffer(8192, 256, 2);
  classic.map = test::kClassicMap;
  for (std::int32_t& word : classic.flash) word = static_cast<std::int32_t>(random() % 0x4000);
  for (std::int32_t& byte : classic.eeprom) byte = static_cast<std::int32_t>(random() % 0x100);
  classic.userId = {0x0001, 0x3FFF, 0x2ABC, 0x0000};
  classic.config = {0, 0x3F3A, 0x3FFC, 0};
  buffers.push_back(classic);

  for (std::size_t n = 0; n < buffers.size(); ++n) {
    SCOPED_TRACE(n);
    const std::string name = "written" + std::to_string(n) + ".hex";
    ASSERT_TRUE(writeHexFile(folder.file(name), buffers[n]).ok);
    // Each range srec_cat decodes, with its gaps filled as erased, must equal the buffer's own
    // bytes.
    for (const Range& range : rangesOf(buffers[n]))
      EXPECT_TRUE(imageOf(folder, name, range) == bytesOf(buffers[n], range)) << range.what;
  }
}

}  // namespace
}  // namespace halvren
