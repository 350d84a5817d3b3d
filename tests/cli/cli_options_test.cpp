// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_options.h"

#include <gtest/gtest.h>

namespace halvren::cli {
namespace {

// Forwards a braced list of arguments to ParseCommandLine, so each case can be written inline.
ParsedCommandLine parse(std::initializer_list<std::string> arguments) { return ParseCommandLine(arguments); }

// Options may come before or after the command and its file, in both the "--opt value" and
// "--opt=value" forms. --serial reads memory:address:start with an optional step, here left at its
// default of 1.
TEST(ProduceOptions, ReadsTheCountTheSerialNumberTheSerialFileAndTheLog) {
  ParsedCommandLine parsed = parse({"-m", "PIC16F1827", "produce", "fw.hex", "--count", "12", "--serial=flash:0x7F0:1000",
                                    "--serial-bytes", "2", "--serial-file", "next.txt", "--log=batch.csv"});
  ASSERT_EQ(parsed.error, "");
  const CliOptions& o = parsed.options;
  EXPECT_EQ(o.command, Command::Produce);
  EXPECT_EQ(o.file, "fw.hex");
  EXPECT_EQ(o.model, "PIC16F1827");
  EXPECT_EQ(o.count, 12u);
  ASSERT_TRUE(o.serial);
  EXPECT_EQ(o.serial->memory, production::SerialMemory::Flash);
  EXPECT_EQ(o.serial->address, 0x7F0u);
  EXPECT_EQ(o.serial->start, 1000u);
  EXPECT_EQ(o.serial->step, 1u);
  EXPECT_EQ(o.serial->bytes, 2);
  EXPECT_EQ(o.serialFile, "next.txt");
  EXPECT_EQ(o.logFile, "batch.csv");

  // The byte count may come first; without it the number takes four bytes; without
  // --count the loop has no limit.
  parsed = parse({"--serial-bytes=1", "--serial", "eeprom:&H10:7:3", "produce", "fw.hex"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.count, 0u);
  ASSERT_TRUE(parsed.options.serial);
  EXPECT_EQ(parsed.options.serial->memory, production::SerialMemory::Eeprom);
  // The fourth field of eeprom:&H10:7:3 is the step, 3. Flash and eeprom are told apart by the
  // first field.
  EXPECT_EQ(parsed.options.serial->step, 3u);
  EXPECT_EQ(parsed.options.serial->bytes, 1);
  parsed = parse({"produce", "fw.hex", "--serial", "flash:0:1"});
  ASSERT_TRUE(parsed.options.serial);
  EXPECT_EQ(parsed.options.serial->bytes, 4);

  // Without --serial there is no serial number, and without --log no log file.
  parsed = parse({"produce", "fw.hex"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_FALSE(parsed.options.serial);
  EXPECT_EQ(parsed.options.logFile, "");
}

// Only the start of each error is compared, so a message may carry more text after it. A path is
// compared in its resolved form: ./fw.hex names the HEX file fw.hex, and a/../b.csv names the same
// file as b.csv.
TEST(ProduceOptions, RefusesWhatCannotBeUsedWithAUsageError) {
  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{"produce"}, "'produce' needs a HEX file"},
      {{"program", "fw.hex", "--count", "3"}, "--count belongs to 'produce'"},
      {{"verify", "fw.hex", "--log", "a.csv", "--serial", "flash:0:1"}, "--log belongs to 'produce'"},
      {{"produce", "fw.hex", "--no-verify"}, "--no-verify belongs to 'program'"},
      {{"produce", "fw.hex", "--count", "0"}, "--count wants a number of chips from 1 up, not '0'"},
      {{"produce", "fw.hex", "--count", "ten"}, "--count wants a number of chips from 1 up, not 'ten'"},
      {{"produce", "fw.hex", "--count"}, "option '--count' needs a value"},
      {{"produce", "fw.hex", "--serial", "rom:1:2"}, "--serial: 'rom' is neither flash nor eeprom"},
      {{"produce", "fw.hex", "--serial", "flash:0x10:1:0"}, "--serial: a step of 0"},
      {{"produce", "fw.hex", "--serial", "flash:0:1", "--serial-bytes", "5"}, "--serial-bytes wants 1 to 4, not '5'"},
      {{"produce", "fw.hex", "--serial-bytes", "2"}, "--serial-bytes needs --serial"},
      {{"produce", "fw.hex", "--serial-file", "n.txt"}, "--serial-file needs --serial"},
      {{"produce", "fw.hex", "--log", "./fw.hex"}, "--log names the HEX file fw.hex"},
      {{"produce", "fw.hex", "--serial", "flash:0:1", "--serial-file", "fw.hex"}, "--serial-file names the HEX file"},
      {{"produce", "fw.hex", "--serial", "flash:0:1", "--serial-file", "a/../b.csv", "--log", "b.csv"},
       "--serial-file and --log name the same file b.csv"},
  };
  for (const auto& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.arguments);
    EXPECT_EQ(parsed.error.substr(0, std::string(c.error).size()), c.error) << c.arguments.back() << ": " << parsed.error;
  }
}

}  // namespace
}  // namespace halvren::cli
