// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "devices/active_model.h"
#include "devices/device_table.h"
#include "support/test_paths.h"

namespace halvren {
namespace {

namespace fs = std::filesystem;

// A folder of its own for one test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = fs::temp_directory_path() / ("halvren-devfile-" + std::to_string(stamp));
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  // The folder as ProgramFolder gives it: with the separator at the end.
  std::string folder() const { return path_.string() + "/"; }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }

 private:
  fs::path path_;
};

// A device text and what its models hold after parsing: how many there are, and the
// fields named (model number, field, text), each compared as it stands.
struct FieldExpected {
  int model;
  std::string DeviceModel::*field;
  const char* text;
};

struct ParseCase {
  const char* name;
  std::string text;
  int models;
  std::vector<FieldExpected> fields;
};

// gtest names the case by it instead of dumping its bytes.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

class DeviceFileParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DeviceFileParse, ModelsHoldWhatTheTextSays) {
  const ParseCase& c = GetParam();
  const DeviceTable table = ParseDeviceText(c.text);
  ASSERT_EQ(table.count(), c.models);
  for (const FieldExpected& e : c.fields)
    EXPECT_EQ(table.model(e.model).*e.field, e.text) << "model " << e.model << ", expected " << e.text;
}

using M = DeviceModel;

INSTANTIATE_TEST_SUITE_P(
    DeviceFile, DeviceFileParse,
    ::testing::Values(
        ParseCase{"FillsEveryFieldOfAModel",
                  "; comment: lines like this are skipped\n"
                  "erasealgdef 1: begin,bulkerase,end\n"
                  "programalgdef 1: begin,program,end\n"
                  "readalgdef 1: begin,read,end\n"
                  "blankcheckalgdef 1: begin,blank,end\n"
                  "verifyalgdef 1: begin,verify,end\n"
                  "model: PIC16F1827\n"
                  "flash: 4096\n"
                  "eeprom: 256\n"
                  "configerased: 3FFF 3FFF\n"
                  "voltageseq: vppvdd\n"
                  "progtime: 5\n"
                  "pagesize: 8\n"
                  "erasealg: 1\n"
                  "programalg: 1\n"
                  "readalg: 1\n"
                  "blankcheckalg: 1\n"
                  "verifyalg: 1\n",
                  1,
                  {{1, &M::name, "PIC16F1827"},
                   {1, &M::flashText, "4096"},
                   {1, &M::eepromText, "256"},
                   {1, &M::configErasedText, "3FFF 3FFF"},
                   {1, &M::voltageSeqText, "vppvdd"},
                   {1, &M::progTimeText, "5"},
                   {1, &M::pageSizeText, "8"},
                   {1, &M::eraseScript, "begin,bulkerase,end"},
                   {1, &M::programScript, "begin,program,end"},
                   {1, &M::readScript, "begin,read,end"},
                   {1, &M::blankCheckScript, "begin,blank,end"},
                   {1, &M::verifyScript, "begin,verify,end"}}},
        ParseCase{"KeysInAnyCaseButOnlyFromTheFirstColumn",
                  "ERASEALGDEF 2: Begin,End\n"
                  "MODEL: A\n"
                  "Flash: 100\n"
                  "EEPROM: 16\n"
                  "EraseAlg: 2\n"
                  " flash: 999\n"
                  "\tprogtime: 9\n"
                  "  model: Not a model\n"
                  " erasealgdef 3: x\n"
                  "erasealg: 3\n",
                  1,
                  // The indented definition of slot 3 was skipped, so slot 3 is still empty.
                  {{1, &M::name, "A"},
                   {1, &M::flashText, "100"},
                   {1, &M::eepromText, "16"},
                   {1, &M::progTimeText, ""},
                   {1, &M::eraseScript, ""}}},
        ParseCase{"ValuesAreKeptExactlyAsWritten",
                  "flash: 5\n"        // before any model: reaches no model
                  "model:  Two blanks\n"
                  "flash: 2048 words\n"
                  "flash: 4096\n"     // repeated key: the last one wins
                  "voltageseq: VddVpp \n"
                  "model:NoBlank here\n"
                  "model: \xE9\xE8 8-bit name\n",
                  3,
                  // The value starts after the first blank of the line, not after the colon.
                  {{1, &M::name, " Two blanks"},
                   {1, &M::flashText, "4096"},
                   {1, &M::voltageSeqText, "VddVpp "},
                   {2, &M::name, "here"},
                   {3, &M::name, "\xE9\xE8 8-bit name"}}},
        ParseCase{"KeyLinesBeforeTheOnlyModelAreLost",
                  "flash: 1\neeprom: 2\nerasealgdef 0: a\nerasealg: 0\nmodel: Last\n",
                  1,
                  {{1, &M::name, "Last"}, {1, &M::flashText, ""}, {1, &M::eepromText, ""}, {1, &M::eraseScript, ""}}},
        ParseCase{"SlotsAreCopiedWhenReferenced",
                  "programalgdef 0: slot zero\n"
                  "programalgdef 20: slot twenty\n"
                  "erasealgdef 1: first\n"
                  "readalgdef 1: read one\n"
                  "model: M1\n"
                  "programalg: 0\n"
                  "erasealg: 1\n"
                  "readalg: 1\n"
                  "verifyalg: 4\n"          // defined only further down
                  "erasealgdef 1: second\n"  // redefined between two models
                  "verifyalgdef 4: verify four\n"
                  "model: M2\n"
                  "programalg: 20\n"
                  "erasealg: 1\n"
                  "readalg: 1\n"
                  "verifyalg: 4\n"
                  "blankcheckalg: 1\n",  // blank check slot 1 was never defined
                  2,
                  {{1, &M::programScript, "slot zero"},
                   {1, &M::eraseScript, "first"},
                   {1, &M::readScript, "read one"},
                   {1, &M::verifyScript, ""},
                   {2, &M::programScript, "slot twenty"},
                   {2, &M::eraseScript, "second"},
                   {2, &M::readScript, "read one"},  // the kinds number their slots apart
                   {2, &M::verifyScript, "verify four"},
                   {2, &M::blankCheckScript, ""}}},
        ParseCase{"SlotNumbersOutsideZeroToTwentyAreIgnored",
                  "erasealgdef 5: five\n"
                  "erasealgdef 21: twenty-one\n"
                  "erasealgdef -1: minus one\n"
                  "erasealgdef 99999999999: huge\n"
                  "model: M\n"
                  "erasealg: 5\n"
                  "erasealg: 21\n"     // ignored: the earlier reference stays
                  "programalg: 5\n"
                  "programalg: -1\n"
                  "readalgdef 5: read five\n"
                  "readalg: 5\n"
                  "readalg: 4294967301\n",  // would wrap to 5 if cut to 32 bits
                  1,
                  {{1, &M::eraseScript, "five"}, {1, &M::programScript, ""}, {1, &M::readScript, "read five"}}},
        ParseCase{"SlotNumbersAreReadAsNumbers",
                  "erasealgdef &H0A: ten\n"
                  "erasealgdef 2.5: two\n"  // a half goes to the even neighbour
                  "model: M\n"
                  "erasealg: 10\n"
                  "programalg: 1\n"
                  "model: N\n"
                  "erasealg: 2\n",
                  2,
                  {{1, &M::eraseScript, "ten"}, {2, &M::eraseScript, "two"}}},
        ParseCase{"DefinitionDropsOneCharacterAfterItsColon",
                  "erasealgdef 1:begin,end\n"
                  "erasealgdef 2:  begin,end\n"
                  "erasealgdef 3:\n"
                  "erasealgdef 4: \n"
                  "model: M\nerasealg: 1\n"
                  "model: N\nerasealg: 2\n"
                  "model: O\nerasealg: 3\n"
                  "model: P\nerasealg: 4\n",
                  4,
                  {{1, &M::eraseScript, "egin,end"},
                   {2, &M::eraseScript, " begin,end"},
                   {3, &M::eraseScript, ""},
                   {4, &M::eraseScript, ""}}},
        ParseCase{"LinesWithoutABlankAreSkipped",
                  "model: A\n"
                  "flash:4096\n"
                  "erasealgdef\n"
                  "model:\n"
                  "model:B\n"
                  ";;;;;\n"
                  "eeprom: 64\n",
                  1,
                  {{1, &M::flashText, ""}, {1, &M::eepromText, "64"}}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(DeviceFile, DeviceIdsBelongToTheirModelAndTheDetectScriptToTheFile) {
  const DeviceTable table = ParseDeviceText(
      "DetectAlg: begin,temp=s04,checkdeviceid,end\n"
      "model: A\n"
      "deviceid: 27A0 28A0\n"
      "model: B\n"
      "model: C\n"
      "DEVICEID: 3020 3024 3FFF\n"
      " deviceid: 1111 2222\n");
  ASSERT_EQ(table.count(), 3);
  EXPECT_EQ(table.detectScript, "begin,temp=s04,checkdeviceid,end");
  EXPECT_EQ(table.model(1).deviceIdText, "27A0 28A0");
  EXPECT_EQ(table.model(2).deviceIdText, "");
  EXPECT_EQ(table.model(3).deviceIdText, "3020 3024 3FFF");
  ActiveModel active;
  MemoryBuffer buffer;
  for (const auto& [k, status] : {std::pair{1, DeviceIds::Status::Valid}, std::pair{2, DeviceIds::Status::Absent},
                                 std::pair{3, DeviceIds::Status::Valid}}) {
    active.index = k;
    ASSERT_TRUE(ActivateModel(table, active, buffer));
    EXPECT_EQ(active.deviceIds.status, status) << k;
  }
  EXPECT_EQ(active.deviceIds.mask, 0x3FFF);
}

TEST(DeviceFile, LineEnds) {
  struct Case {
    const char* label;
    // The detect script before the first model belongs to the table, not to a model. Model B has
    // no deviceid line, so its text stays empty. The indented deviceid line is skipped, so model C
    // keeps the uppercase line.
    std::string text;
  };
  const Case cases[] = {
      {"CR LF", "model: A\r\nflash: 10\r\n\r\nmodel: B\r\n"},
      {"LF", "model: A\nflash: 10\n\nmodel: B\n"},
      {"mixed, no final line end", "model: A\r\nflash: 10\n\nmodel: B"},
      {"final CR without LF", "model: A\nflash: 10\nmodel: B\r"},
  };
  for (const Case& c : cases) {
    const DeviceTable table = ParseDeviceText(c.text);
    ASSERT_EQ(table.count(), 2) << c.label;
    EXPECT_EQ(table.model(1).name, "A") << c.label;
    EXPECT_EQ(table.model(1).flashText, "10") << c.label;
    EXPECT_EQ(table.model(2).name, "B") << c.label;
  }
  // A lone CR does not end a line: it stays in the value.
  const DeviceTable lone = ParseDeviceText("model: A\rflash: 10\n");
  ASSERT_EQ(lone.count(), 1);
  EXPECT_EQ(lone.model(1).name, "A\rflash: 10");
}

TEST(DeviceFile, CommentsOnlyGiveNoModel) {
  // The mask is read after the loop, so it is the one left by model 3.
  EXPECT_EQ(ParseDeviceText("").count(), 0);
  EXPECT_EQ(ParseDeviceText("; a device file\r\n; model: not one\r\n\r\n# neither\r\n").count(), 0);
}

TEST(DeviceFile, ArbitraryBytesNeverBreakTheLoader) {
  // Texts built from the characters the loader reacts to and from any byte at all.
  const std::string pieces[] = {"model: ",      "flash: ", "erasealgdef ", "erasealg: ", "verifyalgdef ",
                                "blankcheckalg: ", "20",   "21",           "-1",         "&H",
                                ":",            " ",       "\r",           "\n",         "\r\n",
                                std::string(1, '\0'), "99999999999999999999", "1e400", ".", "\xFF"};
  std::mt19937 random(20261212);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 60);
    for (int i = 0; i < length; ++i) {
      if (random() % 3 == 0) text += static_cast<char>(random() % 256);
      else text += pieces[random() % std::size(pieces)];
    }
    const DeviceTable table = ParseDeviceText(text);
    std::size_t lineEnds = 0;
    for (char c : text) lineEnds += c == '\n';
    ASSERT_LE(static_cast<std::size_t>(table.count()), lineEnds + 1);
  }
}

TEST(DeviceFile, LoadsTheFileBesideTheProgram) {
  TempFolder dir;
  // Empty text and text holding only comment lines, blank lines and a '#' line with no known key
  // all give a table with no models.
  dir.write("halvrendevices.txt", "; test file\r\nmodel: One\r\nflash: 8192\r\nmodel: Two\r\n");
  DeviceTable table;
  const DeviceFileResult result = LoadDeviceFile(dir.folder(), table);
  // The seeded mt19937 builds the same 3000 texts on every run, so a failure repeats. Pieces are
  // chosen to hit keys, the slot bounds 20, 21 and -1, hex and decimal points, huge numbers, and
  // every kind of line end.
  EXPECT_EQ(result.status, DeviceFileStatus::Loaded);
  EXPECT_EQ(result.path, dir.folder() + "halvrendevices.txt");
  ASSERT_EQ(table.count(), 2);
  EXPECT_EQ(table.model(1).flashText, "8192");
  EXPECT_EQ(table.model(2).name, "Two");
}

TEST(DeviceFile, FileWithoutModels) {
  // There are 0 to 59 pieces per text, and one in three is a raw byte from 0 to 255, NUL and high
  // bytes included.
  TempFolder dir;
  dir.write("halvrendevices.txt", "; only comments\n; here\n");
  DeviceTable table;
  table.models.resize(3);  // what was there before is discarded
  const DeviceFileResult result = LoadDeviceFile(dir.folder(), table);
  EXPECT_EQ(result.status, DeviceFileStatus::NoModels);
  EXPECT_EQ(table.count(), 0);
}

// Each model needs a line of its own and only LF ends a line, so no text can hold more models than
// its LF count plus one. Counting CR as well would loosen the bound.
TEST(DeviceFile, MissingOrUnreadableFileNamesThePathAndTheReason) {
  TempFolder dir;
  // LoadDeviceFile takes the folder with its trailing separator and appends halvrendevices.txt.
  // The path it reports is that exact concatenation.
  DeviceTable table;
  const DeviceFileResult missing = LoadDeviceFile(dir.folder(), table);
  EXPECT_EQ(missing.status, DeviceFileStatus::Unreadable);
  EXPECT_EQ(missing.path, dir.folder() + "halvrendevices.txt");
  EXPECT_EQ(missing.reason, std::make_error_code(std::errc::no_such_file_or_directory).message());
  EXPECT_EQ(table.count(), 0);

  // A folder where the file should be opens but cannot be read.
  fs::create_directory(dir.folder() + "halvrendevices.txt");
  const DeviceFileResult folder = LoadDeviceFile(dir.folder(), table);
  EXPECT_EQ(folder.status, DeviceFileStatus::Unreadable);
  EXPECT_EQ(folder.path, dir.folder() + "halvrendevices.txt");
  // Three stale models are placed in the table first. A count of zero afterwards shows that the
  // load empties the table even when the file gives no models.
  EXPECT_EQ(folder.reason, std::make_error_code(std::errc::is_a_directory).message());
}

TEST(DeviceFile, OnlyARegularFileOfBoundedSizeIsReadAndNothingBlocks) {
  const std::string tooLarge = "Larger than " + std::to_string(kMaxDeviceFileBytes) + " bytes";
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    std::string reason;
  };
  const Case cases[] = {
      // A FIFO without a writer: a blocking open would wait for one for ever.
      {"fifo", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "Not a regular file"},
      // A device without an end would be read until memory runs out.
      {"/dev/zero", [](const std::string& path) { fs::create_symlink("/dev/zero", path); }, "Not a regular file"},
      {"huge file",
       [](const std::string& path) {
         std::ofstream(path, std::ios::binary) << "model: Huge\r\n";
         fs::resize_file(path, static_cast<std::uintmax_t>(kMaxDeviceFileBytes) + 1);
       },
       tooLarge},
  };
  // A directory at the file's path fails with the is_a_directory message, under the same path as
  // the missing file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    c.make(dir.folder() + "halvrendevices.txt");
    // Each case must fail quickly with Unreadable, name the path and the given reason, and leave
    // the table empty. A file of exactly kMaxDeviceFileBytes must still load.
    DeviceTable table;
    // The reason is built from the constant, so changing the limit needs no change here.
    const auto started = std::chrono::steady_clock::now();
    const DeviceFileResult result = LoadDeviceFile(dir.folder(), table);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_EQ(result.status, DeviceFileStatus::Unreadable);
    EXPECT_EQ(result.path, dir.folder() + "halvrendevices.txt");
    EXPECT_EQ(result.reason, c.reason);
    EXPECT_EQ(table.count(), 0);
  }
  // A file of exactly the largest size is still read.
  TempFolder dir;
  const std::string path = dir.folder() + "halvrendevices.txt";
  std::ofstream(path, std::ios::binary) << "model: Big\r\n";
  // The model line is written first. resize_file then pads with zero bytes up to one past the
  // limit, so with a limit of N the file holds N+1 bytes.
  fs::resize_file(path, static_cast<std::uintmax_t>(kMaxDeviceFileBytes));
  DeviceTable table;
  EXPECT_EQ(LoadDeviceFile(dir.folder(), table).status, DeviceFileStatus::Loaded);
  EXPECT_EQ(table.count(), 1);
}

}  // namespace
}  // namespace halvren

namespace halvren {
namespace {

// The database shipped beside the executable loads and every model activates with
// usable sizes and words; what its algorithms do is proven against the simulator.
TEST(DeviceFile, ShippedDatabaseActivatesEveryModel) {
  DeviceTable table;
  const DeviceFileResult result = LoadDeviceFile(test::sourcePath("data/"), table);
  ASSERT_EQ(result.status, DeviceFileStatus::Loaded) << result.path << ": " << result.reason;
  for (int number = 1; number <= table.count(); ++number) {
    ActiveModel active;
    active.index = number;
    // The file is padded to exactly the limit. The zero bytes after CR LF form a last line without
    // a blank, so they add no model and the count stays 1.
    MemoryBuffer buffer;
    ASSERT_TRUE(ActivateModel(table, active, buffer));
    EXPECT_FALSE(active.name.empty()) << number;
    EXPECT_GT(buffer.flashSize, 0) << active.name;
    EXPECT_GE(buffer.eepromSize, 0) << active.name;
    EXPECT_GE(buffer.configErased[1], 0) << active.name;
    EXPECT_GE(buffer.configErased[2], 0) << active.name;
    EXPECT_NE(active.voltageSequence, kVoltageUnset) << active.name;
    EXPECT_GT(active.programmingTime, 0) << active.name;
    EXPECT_GT(active.pageSize, 0) << active.name;
    EXPECT_EQ(ModelSizeProblem(table.model(number)), "") << active.name;
    // Every shipped model says which configuration bits its parts implement.
    EXPECT_EQ(active.checksumMasks.status, ChecksumMasks::Status::Valid) << active.name;
  }
}

}  // namespace
}  // namespace halvren
