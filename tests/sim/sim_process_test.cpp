// SPDX-License-Identifier: GPL-3.0-or-later
// halvren-sim as a program: its pseudo-terminal, dump, timing over the wire, wire-time
// emulation and the injected faults.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "chip_hex.h"
#include "support/sim_process.h"
#include "support/test_paths.h"

namespace halvren::sim {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

class SimProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("halvren-simproc-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override {
    if (fd_ >= 0) close(fd_);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  std::string file(const std::string& name) const { return (folder_ / name).string(); }

  void start(const std::vector<std::string>& options) {
    sim_ = std::make_unique<test::SimProcess>(options);
    ASSERT_TRUE(sim_->ok());
    fd_ = test::OpenRawDevice(sim_->devicePath());
    ASSERT_GE(fd_, 0);
  }
  void send(const Bytes& bytes) { ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  Bytes receive(std::size_t count, int timeoutMs = 2000) { return test::ReadBytes(fd_, count, timeoutMs); }
  // One request and its answer count, as the application exchanges them.
  void request(const Bytes& bytes, std::size_t answers) {
    send(bytes);
    ASSERT_EQ(receive(answers).size(), answers);
  }
  Chip dumped(const std::string& path, const char* part) {
    Chip chip(*FindPart(part));
    const HexResult loaded = LoadHexFile(path, chip);
    EXPECT_TRUE(loaded.ok) << loaded.error;
    return chip;
  }

  fs::path folder_;
  std::unique_ptr<test::SimProcess> sim_;
  int fd_ = -1;
};

TEST_F(SimProgram, WritesOverTheWireLandOnlyWhenGivenTheirTimeAndTheDumpShowsThem) {
  {
    std::ofstream preload(file("in.hex"));
    preload << ":020000040000FA\n:020010003412A8\n:00000001FF\n";  // word 8 = 1234h
  }
  ASSERT_NO_FATAL_FAILURE(start({"--part", "PIC16F1827", "--preload", file("in.hex"), "--dump", file("out.hex")}));
  request({102}, 1);
  // Word 0 written and waited for; word 1's row cut short by the next command.
  request({104, 0x02}, 1);
  request({105, 0x11, 0x00}, 1);
  request({104, 0x08}, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(4));
  request({104, 0x06}, 1);
  request({104, 0x06}, 1);
  request({104, 0x06}, 1);
  request({104, 0x06}, 1);
  request({104, 0x06}, 1);
  request({104, 0x06}, 1);
  request({104, 0x06}, 1);
  request({104, 0x06}, 1);  // address 8: a new row
  request({104, 0x02}, 1);
  request({105, 0x00, 0x00}, 1);
  // The read command right behind the write, in one piece, so that the test's own
  // scheduling cannot give the write its time: too early, the row write is spoiled.
  send({104, 0x08, 104, 0x04});
  ASSERT_EQ(receive(2).size(), 2u);
  send({106});
  const Bytes word = receive(3);
  ASSERT_EQ(word.size(), 3u);
  EXPECT_EQ(word[0] | (word[1] << 8), 0x1234);
  request({103}, 1);
  EXPECT_EQ(sim_->stop(), 0);
  const Chip chip = dumped(file("out.hex"), "PIC16F1827");
  EXPECT_EQ(chip.flashWord(0), 0x0011);
  EXPECT_EQ(chip.flashWord(8), 0x1234);
}

TEST_F(SimProgram, StopsAnsweringAfterTheGivenNumberOfRequests) {
  ASSERT_NO_FATAL_FAILURE(start({"--stop-after", "3"}));
  send({100, 104, 0x06, 101, 100, 100});
  EXPECT_EQ(receive(5, 300).size(), 3u);
}

TEST_F(SimProgram, LosesEveryNthByteInTheChosenDirection) {
  ASSERT_NO_FATAL_FAILURE(start({"--lose-answer-byte", "2"}));
  send({100, 100, 100, 100, 106});
  // Answers 1..7 (four single bytes, then three for the word read); 2, 4, 6 are lost.
  EXPECT_EQ(receive(7, 300).size(), 4u);
  sim_->stop();
  close(fd_);
  ASSERT_NO_FATAL_FAILURE(start({"--lose-request-byte", "3"}));
  // Bytes 3 and 6 (a command code and a next) are lost: 104 waits for a code.
  send({100, 104, 0x06, 100, 100, 100});
  EXPECT_EQ(receive(6, 300).size(), 3u);
}

TEST_F(SimProgram, EmulatesTheWireTimeOfEachByte) {
  ASSERT_NO_FATAL_FAILURE(start({"--baud", "1200"}));
  const auto begin = std::chrono::steady_clock::now();
  for (int i = 0; i < 6; ++i) request({100}, 1);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  // Twelve bytes of 10 bit times at 1200 baud: at least 100 ms.
  EXPECT_GE(seconds, 12 * 10.0 / 1200.0);
}

TEST_F(SimProgram, HoldsEachAnswerBackByTheAdapterLatencyOnTopOfTheWireTime) {
  struct Case {
    std::vector<std::string> options;
    double floorSeconds;  // the least time from a request's last byte to its answer
  };
  const Case cases[] = {
      {{"--answer-latency", "16"}, 0.016},
      {{"--answer-latency", "2.5"}, 0.0025},
      // The request and its answer cross the wire (a byte at 1200 baud: 8.3 ms) before the
      // adapter holds the answer.
      {{"--answer-latency", "4", "--baud", "1200"}, 0.004 + 2 * 10.0 / 1200.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[1] + (c.options.size() > 2 ? " " + c.options[3] : ""));
    if (sim_) {
      sim_->stop();
      close(fd_);
    }
    ASSERT_NO_FATAL_FAILURE(start(c.options));
    for (int i = 0; i < 5; ++i) {
      // The clock is read before the write: the simulator may hold the byte before this
      // thread runs again.
      const auto sent = std::chrono::steady_clock::now();
      send({100});
      ASSERT_EQ(receive(1).size(), 1u);
      EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count(), c.floorSeconds);
    }
    // A word read answers three bytes, each held back.
    const auto sent = std::chrono::steady_clock::now();
    send({106});
    ASSERT_EQ(receive(3).size(), 3u);
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count(), c.floorSeconds);
  }
}

TEST_F(SimProgram, ListsEveryPartOfItsTable) {
  const std::string command = test::simulatorPath() + " --list-parts";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string listing;
  char chunk[4096];
  for (std::size_t got; (got = fread(chunk, 1, sizeof chunk, pipe)) > 0;) listing.append(chunk, got);
  EXPECT_EQ(pclose(pipe), 0);
  std::istringstream lines(listing);
  std::vector<std::string> names;
  for (std::string line; std::getline(lines, line);) names.push_back(line.substr(0, line.find(' ')));
  ASSERT_EQ(names.size(), AllParts().size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], AllParts()[i].name);
  EXPECT_NE(listing.find("PIC16F1615  FLASH 8192 words, EEPROM 0 bytes, 32 write latches, 3 configuration words"),
            std::string::npos);
  EXPECT_NE(listing.find("PIC16LF1904  FLASH 4096 words, EEPROM 0 bytes, 8 write latches, 2 configuration words"),
            std::string::npos);
}

TEST_F(SimProgram, RefusesAPreloadThePartCannotHold) {
  {
    std::ofstream preload(file("big.hex"));
    preload << ":020000040000FA\n:020800000000F6\n:00000001FF\n";  // word 400h
  }
  test::SimProcess sim({"--part", "PIC12F1501", "--preload", file("big.hex")});
  EXPECT_FALSE(sim.ok());
}

}  // namespace
}  // namespace halvren::sim
