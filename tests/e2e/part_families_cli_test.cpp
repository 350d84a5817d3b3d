// SPDX-License-Identifier: GPL-3.0-or-later
// One part of each of the later families through halvren-cli against halvren-sim:
// Detect, Erase All with Blank Check, Program All with its verify, Read All; the chip's
// dump and the file read back must hold the image word for word, user IDs and every
// configuration word included.
#include <sys/wait.h>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "chip_hex.h"
#include "part_table.h"
#include "support/sim_process.h"
#include "support/test_paths.h"
#include "test_images.h"

namespace halvren::e2e {
namespace {

struct FamilyCase {
  const char* model;  // as halvren-cli's -m takes it
  const char* part;   // the simulator's chip
};

// F and LF parts mixed; LF-only parts; a three-word part; a 30xxh part with EEPROM. A run
// reads all program memory three times, so each family is tried on its smallest part,
// but for 178x on 16LF1789, whose ID is the whole word at 8006h.
const FamilyCase kFamilies[] = {
    {"PIC16(L)F1512", "PIC16F1512"},
    {"PIC16(L)F1789", "PIC16LF1789"},
    {"PIC16LF1902", "PIC16LF1902"},
    {"PIC12LF1552", "PIC12LF1552"},
    {"PIC16LF1554", "PIC16LF1554"},
    {"PIC16LF1566", "PIC16LF1566"},
    {"PIC16(L)F1574", "PIC16F1574"},
    {"PIC12(L)F1612", "PIC12LF1612"},
    {"PIC16(L)F1764", "PIC16LF1764"},
    {"PIC16(L)F1773", "PIC16F1773"},
};

std::string CaseName(const ::testing::TestParamInfo<FamilyCase>& info) { return info.param.part; }

// Exit status of a shell command, its standard output and error in `output`.
int ExitStatus(const std::string& command, std::string& output) {
  const int status = RunCommand(command, output);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PartFamilies : public ::testing::TestWithParam<FamilyCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    part_ = sim::FindPart(GetParam().part);
    ASSERT_NE(part_, nullptr);
  }

  std::string path(const std::string& name) const { return folder_.path().toStdString() + "/" + name; }

  // A few rows of code, the user IDs, every configuration word and, where there is
  // one, a stretch of EEPROM, assembled by gpasm.
  std::string assemble() const {
    std::ostringstream source;
    source << "        processor " << AssemblerProcessor(part_->name) << "\n        radix hex\n        org 0\n";
    unsigned value = static_cast<unsigned>(part_->flashWords) + static_cast<unsigned>(part_->latches);
    for (int i = 0; i < part_->latches * 2 + 3; ++i) {
      value = (value * 1103515245u + 12345u) & 0x7FFFFFFFu;
      source << "        dw 0x" << std::hex << ((value >> 8) % 0x3FFF) << std::dec << "\n";
    }
    source << "        org 0x8000\n        dw 0x0012, 0x3A5C, 0x0000, 0x2001\n"
           << "        __config 0x8007, 0x3FE4\n        __config 0x8008, 0x1EFF\n";
    if (part_->configWords == 3) source << "        __config 0x8009, 0x1F5A\n";
    if (part_->eepromBytes > 0) {
      source << "        org 0xF000\n";
      for (int i = 0; i < 24; ++i) source << "        de 0x" << std::hex << ((i * 37 + 11) & 0xFF) << std::dec << "\n";
    }
    source << "        end\n";
    std::ofstream(path("image.asm")) << source.str();
    std::string output;
    if (ExitStatus("gpasm -w 2 -o '" + path("image.hex") + "' '" + path("image.asm") + "'", output) != 0) {
      ADD_FAILURE() << "gpasm: " << output;
      return {};
    }
    return path("image.hex");
  }

  // A chip that holds something everywhere the erase must clear, code protection on.
  std::string written() const {
    sim::Chip chip(*part_);
    for (int i = 0; i < part_->flashWords; i += 97) chip.setFlashWord(i, 0x0155);
    for (int offset = 0; offset < 4; ++offset) chip.setConfigWord(offset, 0x0777);
    chip.setConfigWord(7, 0x3F7F);
    chip.setConfigWord(8, 0x1FFF);
    chip.setConfigWord(9, 0x0FFF);  // refused where 8009h is a calibration word
    if (part_->eepromBytes > 0) chip.setEepromByte(part_->eepromBytes - 1, 0x42);
    const std::string file = path("written.hex");
    EXPECT_TRUE(sim::DumpHexFile(file, chip));
    return file;
  }

  std::string cli(const test::SimProcess& sim, const std::string& command) const {
    return test::binaryPath("halvren-cli") + " -m '" + GetParam().model + "' -p " + sim.devicePath() + " " + command;
  }

  // Program memory, user IDs, every configuration word and the EEPROM, word for word.
  static std::string difference(const sim::Chip& expected, const sim::Chip& actual) {
    std::string text;
    if (!SameContents(expected, actual, text)) return text;
    for (int offset : {0, 1, 2, 3, 7, 8, 9}) {
      if (expected.configWord(offset) == actual.configWord(offset)) continue;
      char line[64];
      std::snprintf(line, sizeof line, "word %04X: %04X expected, %04X found", 0x8000 + offset,
                    expected.configWord(offset), actual.configWord(offset));
      return line;
    }
    return {};
  }

  sim::Chip load(const std::string& hexPath) const {
    sim::Chip chip(*part_);
    const sim::HexResult loaded = sim::LoadHexFile(hexPath, chip);
    EXPECT_TRUE(loaded.ok) << hexPath << ": " << loaded.error;
    return chip;
  }

  QTemporaryDir folder_;
  const sim::PartInfo* part_ = nullptr;
};

TEST_P(PartFamilies, DetectEraseBlankCheckProgramAndReadThroughTheCommandLine) {
  const std::string image = assemble();
  ASSERT_FALSE(image.empty());
  test::SimProcess sim({"--part", part_->name, "--preload", written(), "--dump", path("dump.hex")});
  ASSERT_TRUE(sim.ok());
  std::string output;

  EXPECT_EQ(ExitStatus(cli(sim, "-q detect"), output), 0) << output;
  EXPECT_EQ(output.rfind(std::string(part_->name) + ": device ID ", 0), 0u) << output;
  EXPECT_NE(output.find(std::string("model ") + GetParam().model + "\n"), std::string::npos) << output;

  EXPECT_EQ(ExitStatus(cli(sim, "erase"), output), 0) << output;
  EXPECT_NE(output.find("Chip erased."), std::string::npos) << output;
  EXPECT_EQ(ExitStatus(cli(sim, "blank"), output), 0) << output;

  EXPECT_EQ(ExitStatus(cli(sim, "program '" + image + "'"), output), 0) << output;
  EXPECT_NE(output.find("Chip programmed and verified."), std::string::npos) << output;
  EXPECT_EQ(ExitStatus(cli(sim, "read '" + path("read.hex") + "'"), output), 0) << output;
  EXPECT_EQ(sim.stop(), 0);

  const sim::Chip expected = load(image);
  EXPECT_EQ(difference(expected, load(path("dump.hex"))), "") << "the chip";
  EXPECT_EQ(difference(expected, load(path("read.hex"))), "") << "the file Read All wrote";
}

INSTANTIATE_TEST_SUITE_P(OnePartEach, PartFamilies, ::testing::ValuesIn(kFamilies), CaseName);

}  // namespace
}  // namespace halvren::e2e
