// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// halvren-cli produce against halvren-sim with chips put in and taken out of the
// simulator's socket through its control file: the image, the socket, the two processes.
#include <signal.h>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "child_process.h"
#include "chip_hex.h"
#include "part_table.h"
#include "support/test_files.h"
#include "support/test_paths.h"
#include "test_images.h"

namespace halvren::e2e {

constexpr char kSimPart[] = "PIC12F1501";   // a small part: 1K words, no EEPROM
constexpr char kOtherPart[] = "PIC12F1822";
constexpr int kSerialAt = 0x10;

// RETLW placeholders at 10h-13h for a four-byte serial number, and a little program.
constexpr char kSource[] = R"(    processor 12f1501
    org 0
    goto 0x20
    org 0x10
    retlw 0
    retlw 0
    retlw 0
    retlw 0
    org 0x20
    movlw 0x55
    goto 0x20
    end
)";

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class Produce : public ::testing::Test {
 public:
  // Waits until `what` shows `times` times on the command's standard output ("out") or
  // standard error ("err").
  static bool Until(Child& cli, const std::string& where, const std::string& what, std::size_t times,
                    int limitMs = 30000) {
    const bool seen = cli.readUntil(
        [&] { return Count(where == "out" ? cli.stdoutText : cli.stderrText, what) >= times; }, limitMs);
    EXPECT_TRUE(seen) << "waiting for " << times << "x '" << what << "'\n" << cli.stdoutText << cli.stderrText;
    return seen;
  }

 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    assemble(kSource);
    put("empty");
  }

  // Makes image.hex from the source.
  void assemble(const std::string& source) {
    std::ofstream(path("image.asm")) << source;
    std::string output;
    ASSERT_EQ(RunCommand("gpasm -o '" + path("image.hex") + "' '" + path("image.asm") + "'", output), 0) << output;
  }

  std::string path(const std::string& name) const { return folder_.path().toStdString() + "/" + name; }

  // What is in the socket, written whole as the simulator wants it.
  void put(const std::string& contents) {
    std::ofstream(path("socket.new")) << contents << '\n';
    std::filesystem::rename(path("socket.new"), path("socket"));
  }

  // The simulator with an empty socket and its trace in a file; its device path.
  std::string startSim(std::vector<std::string> extra = {}) {
    std::vector<std::string> options{"--no-chip", "--socket", path("socket"), "--trace"};
    options.insert(options.end(), extra.begin(), extra.end());
    sim_ = std::make_unique<Child>(test::simulatorPath(), options, path("trace.txt"));
    sim_->readUntil([this] { return sim_->stdoutText.find('\n') != std::string::npos; }, 10000);
    return sim_->stdoutText.substr(0, sim_->stdoutText.find('\n'));
  }
  void stopSim() {
    sim_->signal(SIGTERM);
    sim_->wait(10000);
  }

  std::unique_ptr<Child> startCli(const std::string& device, const std::vector<std::string>& more) {
    std::vector<std::string> arguments{"produce", path("image.hex"), "-m", "pic12f1501", "-p", device,
                                       "--serial", "flash:0x10:1000", "--serial-file", path("serial.txt"),
                                       "--log", path("log.csv")};
    arguments.insert(arguments.end(), more.begin(), more.end());
    auto cli = std::make_unique<Child>(test::binaryPath("halvren-cli"), arguments);
    EXPECT_TRUE(cli->started());
    return cli;
  }

  // The serial number a chip's dump holds in its RETLW words, least significant byte first.
  static std::uint32_t SerialIn(const sim::Chip& chip) {
    std::uint32_t number = 0;
    for (int i = 3; i >= 0; --i) {
      const std::uint16_t word = chip.flashWord(kSerialAt + i);
      EXPECT_EQ(word & 0x3F00, 0x3400) << "word " << kSerialAt + i;
      number = number << 8 | (word & 0xFF);
    }
    return number;
  }
  sim::Chip dump(const std::string& name) const {
    sim::Chip chip(*sim::FindPart(kSimPart));
    const sim::HexResult loaded = sim::LoadHexFile(path(name), chip);
    EXPECT_TRUE(loaded.ok) << name << ": " << loaded.error;
    return chip;
  }

  QTemporaryDir folder_;
  std::unique_ptr<Child> sim_;
};

}  // namespace halvren::e2e
