// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator's changeable socket: the control file's text, and chips taken out and
// put in while halvren-sim runs, seen over the wire and in the dumps.
#include "socket_control.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "chip_hex.h"
#include "support/sim_process.h"

namespace halvren::sim {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

TEST(SocketLine, NamesAPartWithItsDumpOrAnEmptySocket) {
  SocketLine line = ParseSocketLine("pic16lf1827 /tmp/chip1.hex\n");
  ASSERT_TRUE(line.contents) << line.error;
  EXPECT_FALSE(line.contents->empty);
  EXPECT_EQ(line.contents->part, "PIC16LF1827");
  EXPECT_EQ(line.contents->dumpPath, "/tmp/chip1.hex");

  line = ParseSocketLine("PIC12F1822");
  ASSERT_TRUE(line.contents) << line.error;
  EXPECT_EQ(line.contents->part, "PIC12F1822");
  EXPECT_EQ(line.contents->dumpPath, "");

  // A classic part with its own factory calibration, before or after its dump file.
  for (const char* text : {"pic12f675 c.hex calibration=3480,1000", "PIC12F675 calibration=3480,1000 c.hex"}) {
    line = ParseSocketLine(text);
    ASSERT_TRUE(line.contents) << line.error;
    EXPECT_EQ(line.contents->part, "PIC12F675");
    EXPECT_EQ(line.contents->dumpPath, "c.hex");
    EXPECT_EQ(line.contents->calibration, (std::vector<std::uint16_t>{0x3480, 0x1000}));
  }

  line = ParseSocketLine(" Empty \n");
  ASSERT_TRUE(line.contents) << line.error;
  EXPECT_TRUE(line.contents->empty);

  const struct {
    const char* text;
    const char* reason;
  } refused[] = {
      {"", "names nothing"},
      {"\n", "names nothing"},
      {"PIC99F1", "unknown part: PIC99F1"},
      {"PIC16F1827 a.hex b.hex", "more than a part name"},
      {"empty a.hex", "dump file or calibration for an empty socket"},
      {"empty calibration=3454", "dump file or calibration for an empty socket"},
      {"PIC12F675 calibration=4000", "calibration that is not"},
      {"PIC12F675 calibration=", "calibration that is not"},
  };
  for (const auto& c : refused) {
    line = ParseSocketLine(c.text);
    EXPECT_FALSE(line.contents) << c.text;
    EXPECT_NE(line.error.find(c.reason), std::string::npos) << line.error;
  }
}

class SimSocket : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("halvren-socket-" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    if (fd_ >= 0) close(fd_);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  std::string file(const std::string& name) const { return (folder_ / name).string(); }

  // Replaced whole, as the control file must be.
  void putInSocket(const std::string& text) {
    {
      std::ofstream out(file("socket.new"));
      out << text << "\n";
    }
    fs::rename(file("socket.new"), file("socket"));
  }
  void request(const Bytes& bytes, std::size_t answers) {
    ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ASSERT_EQ(test::ReadBytes(fd_, answers, 2000).size(), answers);
  }
  int readWord() {
    const Bytes one = {106};
    EXPECT_EQ(write(fd_, one.data(), 1), 1);
    const Bytes word = test::ReadBytes(fd_, 3, 2000);
    EXPECT_EQ(word.size(), 3u);
    return word.size() == 3 ? word[0] | (word[1] << 8) : -1;
  }
  // Power on, the word at 8006h, power off: what the program's detect does.
  int deviceId() {
    request({101}, 1);
    request({104, 0x00}, 1);
    request({105, 0xFF, 0x3F}, 1);
    for (int i = 0; i < 6; ++i) request({104, 0x06}, 1);
    request({104, 0x04}, 1);
    const int word = readWord();
    request({103}, 1);
    return word;
  }
  // Power on, FLASH word 0 written and given its time, power off.
  void writeWordZero(int value) {
    request({101}, 1);
    request({104, 0x02}, 1);
    request({105, static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>(value >> 8)}, 1);
    request({104, 0x08}, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    request({104, 0x06}, 1);
    request({103}, 1);
  }
  Chip dumped(const std::string& path, const char* part) {
    Chip chip(*FindPart(part));
    const HexResult loaded = LoadHexFile(path, chip);
    EXPECT_TRUE(loaded.ok) << loaded.error;
    return chip;
  }

  fs::path folder_;
  int fd_ = -1;
};

TEST_F(SimSocket, ChangesTheChipBeforeAPowerOnAndDumpsTheOneTakenOut) {
  putInSocket("PIC16F1827 " + file("chip1.hex"));
  test::SimProcess sim({"--part", "PIC12F1822", "--socket", file("socket"), "--dump", file("last.hex")});
  ASSERT_TRUE(sim.ok());
  fd_ = test::OpenRawDevice(sim.devicePath());
  ASSERT_GE(fd_, 0);

  EXPECT_EQ(deviceId(), FindPart("PIC16F1827")->deviceId);
  writeWordZero(0x1234);

  // Taken out: the empty socket reads 0000h, as the programmer's pull-down holds the data line.
  putInSocket("empty");
  EXPECT_EQ(deviceId(), 0x0000);
  ASSERT_TRUE(fs::exists(file("chip1.hex")));
  EXPECT_EQ(dumped(file("chip1.hex"), "PIC16F1827").flashWord(0), 0x1234);

  // The same text again is the same chip; a new text is a new, blank chip.
  putInSocket("PIC16LF1827 " + file("chip2.hex"));
  EXPECT_EQ(deviceId(), FindPart("PIC16LF1827")->deviceId);
  writeWordZero(0x0567);
  EXPECT_EQ(deviceId(), FindPart("PIC16LF1827")->deviceId);
  EXPECT_FALSE(fs::exists(file("chip2.hex")));
  putInSocket("PIC16LF1827 " + file("chip3.hex"));
  request({101}, 1);
  request({104, 0x04}, 1);
  EXPECT_EQ(readWord(), 0x3FFF);
  request({103}, 1);
  EXPECT_EQ(dumped(file("chip2.hex"), "PIC16LF1827").flashWord(0), 0x0567);

  // Text that names nothing leaves the socket as it is.
  putInSocket("PIC99X1");
  EXPECT_EQ(deviceId(), FindPart("PIC16LF1827")->deviceId);

  writeWordZero(0x0ABC);
  EXPECT_EQ(sim.stop(), 0);
  // The chip still in the socket goes to its own dump at exit.
  EXPECT_EQ(dumped(file("chip3.hex"), "PIC16LF1827").flashWord(0), 0x0ABC);
}

TEST_F(SimSocket, ClassicPartsByNameWithTheirCalibrationAndNoAddressBelow2000h) {
  // A PIC16F877A by --part, then a PIC12F675 and a PIC16F84 (no device ID) through the
  // socket file, each with the factory calibration --calibration gives.
  putInSocket("PIC16F877A " + file("877a.hex"));
  test::SimProcess sim({"--part", "PIC16F1827", "--socket", file("socket"), "--calibration", "3480,1000"});
  ASSERT_TRUE(sim.ok());
  fd_ = test::OpenRawDevice(sim.devicePath());
  ASSERT_GE(fd_, 0);
  // Load Configuration and six increments reach 2006h on these parts.
  EXPECT_EQ(deviceId(), FindPart("PIC16F877A")->deviceId);
  // 08h: the 877A's erase-and-write of the row, internally timed, up to 8 ms.
  request({101}, 1);
  request({104, 0x02}, 1);
  request({105, 0x55, 0x01}, 1);
  request({104, 0x08}, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  request({104, 0x06}, 1);
  request({103}, 1);

  putInSocket("pic12f675 " + file("675.hex"));
  EXPECT_EQ(deviceId(), FindPart("PIC12F675")->deviceId);
  putInSocket("PIC12F629 " + file("629.hex") + " calibration=34C8");  // its own OSCCAL
  EXPECT_EQ(deviceId(), FindPart("PIC12F629")->deviceId);
  putInSocket("PIC16F84");
  EXPECT_EQ(deviceId(), 0x3FFF);
  putInSocket("empty");
  EXPECT_EQ(deviceId(), 0x0000);
  EXPECT_EQ(sim.stop(), 0);

  Chip chip877a = dumped(file("877a.hex"), "PIC16F877A");
  EXPECT_EQ(chip877a.flashWord(0), 0x0155);
  EXPECT_EQ(chip877a.flashWord(1), 0x3FFF);  // the other seven latches wrote 3FFFh
  Chip chip675 = dumped(file("675.hex"), "PIC12F675");
  EXPECT_EQ(chip675.flashWord(0x3FF), 0x3480);
  EXPECT_EQ(chip675.configWord(7), 0x11FF);
  Chip chip629 = dumped(file("629.hex"), "PIC12F629");
  EXPECT_EQ(chip629.flashWord(0x3FF), 0x34C8);
  EXPECT_EQ(chip629.configWord(7), 0x11FF);  // the bandgap bits still --calibration's
}

}  // namespace
}  // namespace halvren::sim
