// SPDX-License-Identifier: GPL-3.0-or-later
// One part of each classic 14-bit family end to end: the engine drives
// halvren-sim through QSerialPort. Erase All, Blank Check, Program All with its verify,
// Verify, Read All and Save must leave chip and file holding the gpasm-assembled image
// word for word (user IDs, configuration words and EEPROM included) and the chip's
// factory calibration as it was; a chip of another family and an empty socket get
// nothing written and a clear message, whatever the operation.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "buffer/hex_reader.h"
#include "buffer/hex_writer.h"
#include "chip_hex.h"
#include "engine_rig.h"
#include "support/sim_process.h"
#include "support/test_paths.h"
#include "support/test_files.h"
#include "test_images.h"

namespace halvren::e2e {
namespace {

struct ClassicCase {
  const char* model;        // the model and the simulator's part
  const char* processor;    // gpasm's
  const char* calibration;  // the chip's factory calibration for --calibration; "" for none
  std::uint16_t config1, config2;
  const char* otherPart;    // a part of another family, for the wrong chip
};

// The PIC16F877A is programmed from the checked-in gpasm source, the others from a
// generated one. The 12F675's image holds its own OSCCAL RETLW, which must not reach the chip.
// The first seven (the most used families) also run through the engine directly; every
// family runs through halvren-cli.
const ClassicCase kCases[] = {
    {"PIC16F84A", "16f84a", "", 0x3FF1, 0, "PIC16F628A"},
    {"PIC16F628A", "16f628a", "", 0x3F10, 0, "PIC16F84A"},
    {"PIC16F877A", "16f877a", "", 0x3F3A, 0, "PIC16F887"},
    {"PIC16F88", "16f88", "", 0x3F3A, 0x3FFC, "PIC16F877A"},
    {"PIC12F675", "12f675", "3454,2000", 0x31C4, 0, "PIC12F683"},
    {"PIC12F683", "12f683", "1234", 0x3FD4, 0, "PIC12F675"},
    {"PIC16F882", "16f882", "2345", 0x3FF4, 0x3EFF, "PIC16F690"},
    {"PIC16F627", "16f627", "", 0x3F10, 0, "PIC16F628A"},
    {"PIC16F870", "16f870", "", 0x3F3A, 0, "PIC16F877A"},
    {"PIC16F819", "16f819", "", 0x3F3A, 0, "PIC16F88"},
    {"PIC16F716", "16f716", "", 0x3FF2, 0, "PIC16F72"},
    {"PIC16F72", "16f72", "", 0x3FFA, 0, "PIC16F716"},
    {"PIC16F73", "16f73", "", 0x3FFA, 0, "PIC16F737"},
    {"PIC16F737", "16f737", "", 0x3FFA, 0x3FFC, "PIC16F73"},
    {"PIC16F913", "16f913", "2345,0123", 0x3FD4, 0, "PIC16F690"},
    {"PIC12F615", "12f615", "1234", 0x3FD4, 0, "PIC12F609"},
    {"PIC12F617", "12f617", "1234", 0x3FD4, 0, "PIC12F615"},
    {"PIC16F785", "16f785", "2345,0123", 0x3FD4, 0, "PIC16F913"},
    {"PIC16F753", "16f753", "2345,0123", 0x3FD4, 0, "PIC12F752"},
    {"PIC16LF722", "16lf722", "2345,0123", 0x3FF4, 0x3FCF, "PIC16F722"},
    {"PIC16F720", "16f720", "2345,0123", 0x3FFB, 0x3FFE, "PIC16LF720"},
    {"PIC16LF707", "16lf707", "2345,0123", 0x3FF4, 0x3FCF, "PIC16LF727"},
    {"PIC10LF322", "10lf322", "2345,0123", 0x3FFB, 0, "PIC10F322"},
};
constexpr std::size_t kEngineCases = 7;

std::string CaseName(const ::testing::TestParamInfo<ClassicCase>& info) { return info.param.model; }

class ClassicFamilies : public ::testing::TestWithParam<ClassicCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    part_ = sim::FindPart(GetParam().model);
    ASSERT_NE(part_, nullptr);
    number_ = ModelNumber(ShippedDeviceTable(), GetParam().model);
    ASSERT_GT(number_, 0);
  }

  std::string path(const std::string& name) const { return folder_.path().toStdString() + "/" + name; }

  // Code over several write rows and in the last program word, the user IDs, the
  // configuration words and a stretch of EEPROM, assembled by gpasm.
  std::string assemble() const {
    const ClassicCase& c = GetParam();
    std::string source;
    if (std::string(c.model) == "PIC16F877A") {
      source = test::sourcePath("tests/buffer/asm/pic16f877a.asm");
    } else {
      std::ostringstream text;
      text << "        processor " << c.processor << "\n        radix hex\n        org 0\n";
      for (int i = 0; i < 21; ++i) text << "        dw 0x" << std::hex << ((i * 0x0357 + 0x0101) & 0x3FFF) << std::dec << "\n";
      text << "        org 0x" << std::hex << part_->flashWords - 1 << std::dec << "\n        retlw 0x80\n";
      text << "        __idlocs 0x1A2B\n        __config 0x2007, 0x" << std::hex << c.config1 << "\n";
      if (c.config2 != 0) text << "        __config 0x2008, 0x" << c.config2 << "\n";
      text << std::dec;
      if (part_->eepromBytes > 0) {
        text << "        org 0x2100\n";
        for (int i = 0; i < 9; ++i) text << "        de 0x" << std::hex << ((i * 37 + 11) & 0xFF) << std::dec << "\n";
      }
      text << "        end\n";
      source = path("image.asm");
      std::ofstream(source) << text.str();
    }
    std::string output;
    if (RunCommand("gpasm -w 2 -o '" + path("image.hex") + "' '" + source + "'", output) != 0) {
      ADD_FAILURE() << "gpasm: " << output;
      return {};
    }
    return path("image.hex");
  }

  std::vector<std::uint16_t> calibration() const {
    std::vector<std::uint16_t> values;
    std::istringstream text(GetParam().calibration);
    std::string item;
    while (std::getline(text, item, ',')) values.push_back(static_cast<std::uint16_t>(std::stoul(item, nullptr, 16)));
    return values;
  }

  // A chip holding something everywhere the erase must clear, and its calibration.
  std::string written() const {
    sim::Chip chip(*part_);
    chip.setCalibration(calibration());
    for (int i = 0; i < part_->flashWords - 1; i += 97) chip.setFlashWord(i, 0x0155);
    for (int offset = 0; offset < 4; ++offset) chip.setConfigWord(offset, 0x0777);
    if (part_->eepromBytes > 0) chip.setEepromByte(part_->eepromBytes - 1, 0x42);
    const std::string file = path("written.hex");
    EXPECT_TRUE(sim::DumpHexFile(file, chip));
    return file;
  }

  std::vector<std::string> simOptions(const std::string& part, bool dump) const {
    std::vector<std::string> options{"--part", part, "--preload", written()};
    if (*GetParam().calibration != '\0') {
      options.push_back("--calibration");
      options.push_back(GetParam().calibration);
    }
    if (dump) {
      options.push_back("--dump");
      options.push_back(path("dump.hex"));
    }
    return options;
  }

  // A chip with the part's factory calibration, loaded from a HEX file; with
  // `calibrationLast` the calibration is set again afterwards, for a file that does not
  // hold the chip's (the image, a saved file without the calibration words).
  sim::Chip chipFrom(const std::string& hexPath, bool calibrationLast) const {
    sim::Chip chip(*part_);
    chip.setCalibration(calibration());
    const sim::HexResult loaded = sim::LoadHexFile(hexPath, chip);
    EXPECT_TRUE(loaded.ok) << hexPath << ": " << loaded.error;
    if (calibrationLast) chip.setCalibration(calibration());
    return chip;
  }

  static std::string difference(const sim::Chip& expected, const sim::Chip& actual) {
    std::string text;
    if (!SameContents(expected, actual, text)) return text;
    // 2000h-200Ah: user IDs, configuration words and the calibration words after them.
    for (int offset = 0; offset <= 10; ++offset) {
      if (offset == 6 || expected.configWord(offset) == actual.configWord(offset)) continue;
      return "word " + std::to_string(0x2000 + offset) + ": " + std::to_string(expected.configWord(offset)) +
             " expected, " + std::to_string(actual.configWord(offset)) + " found";
    }
    return {};
  }

  QTemporaryDir folder_;
  const sim::PartInfo* part_ = nullptr;
  int number_ = 0;
};

class ClassicFamiliesInTheEngine : public ClassicFamilies {};

TEST_P(ClassicFamiliesInTheEngine, EraseBlankCheckProgramVerifyReadAndSaveKeepImageAndCalibration) {
  const std::string image = assemble();
  ASSERT_FALSE(image.empty());
  RigOnSimulator onSim(number_, simOptions(part_->name, true));
  ASSERT_TRUE(onSim.open());
  EngineRig& rig = onSim.rig;

  ASSERT_TRUE(rig.run(&Engine::StartEraseAll));
  EXPECT_EQ(rig.engine->result().outcome, RunOutcome::Completed) << rig.engine->result().message;
  ASSERT_TRUE(rig.run(&Engine::StartBlankCheck));
  EXPECT_EQ(rig.engine->result().outcome, RunOutcome::Completed) << rig.engine->result().message;

  ASSERT_TRUE(readHexFile(image, rig.buffer, rig.host));
  const MemoryBuffer loaded = rig.buffer;
  rig.engine->setVerifyAfterProgramming(true);
  ASSERT_TRUE(rig.run(&Engine::StartProgramAll));
  EXPECT_EQ(rig.engine->result().outcome, RunOutcome::Completed) << rig.engine->result().message;
  ASSERT_TRUE(rig.run(&Engine::StartVerify));
  EXPECT_EQ(rig.engine->result().outcome, RunOutcome::Completed) << rig.engine->result().message;

  ASSERT_TRUE(rig.run(&Engine::StartReadAll));
  EXPECT_EQ(rig.engine->result().outcome, RunOutcome::Completed) << rig.engine->result().message;
  ASSERT_TRUE(writeHexFile(path("saved.hex"), rig.buffer).ok);
  EXPECT_EQ(onSim.sim.stop(), 0);

  // The image with the chip's calibration: what the chip, and the file saved from Read
  // All, must hold word for word.
  const sim::Chip expected = chipFrom(image, true);
  EXPECT_EQ(difference(expected, chipFrom(path("dump.hex"), false)), "") << "the chip";
  EXPECT_EQ(difference(expected, chipFrom(path("saved.hex"), part_->calibrationWords > 0)), "") << "the saved file";
  // The image's user IDs and configuration words reached the buffer through the map.
  const bool checkedIn = std::string(GetParam().model) == "PIC16F877A";
  EXPECT_EQ(loaded.userId, checkedIn ? (std::array<std::int32_t, 4>{1, 2, 3, 4}) : (std::array<std::int32_t, 4>{1, 0xA, 2, 0xB}));
  if (rig.model.oscCalWord >= 0) {
    EXPECT_EQ(loaded.flash[static_cast<std::size_t>(rig.model.oscCalWord)], 0x3480);
    EXPECT_EQ(rig.buffer.flash[static_cast<std::size_t>(rig.model.oscCalWord)], 0x3454);  // Read All shows the chip's
    EXPECT_EQ(rig.buffer.config[1] & 0x3000, 0x2000);
  }
}

TEST_P(ClassicFamilies, AChipOfAnotherFamilyAndAnEmptySocketGetNothingWritten) {
  const std::string image = assemble();
  ASSERT_FALSE(image.empty());
  const struct {
    void (Engine::*start)();
    const char* title;
  } operations[] = {{&Engine::StartProgramAll, "Program All"}, {&Engine::StartEraseAll, "Erase All"},
                    {&Engine::StartBlankCheck, "Blank Check"},  {&Engine::StartVerify, "Verify"},
                    {&Engine::StartReadAll, "Read All"}};
  for (const bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "empty socket" : GetParam().otherPart);
    const sim::PartInfo* other = sim::FindPart(GetParam().otherPart);
    ASSERT_NE(other, nullptr);
    std::vector<std::string> options{"--part", other->name, "--dump", path("other.hex")};
    if (empty) options = {"--no-chip"};
    RigOnSimulator onSim(number_, options);
    ASSERT_TRUE(onSim.open());
    for (const auto& op : operations) {
      SCOPED_TRACE(op.title);
      ASSERT_TRUE(readHexFile(image, onSim.rig.buffer, onSim.rig.host));
      ASSERT_TRUE(onSim.rig.run(op.start));
      const RunResult& result = onSim.rig.engine->result();
      EXPECT_EQ(result.outcome, RunOutcome::ChipRefused) << result.message;
      EXPECT_NE(result.message.find("Nothing was erased or written."), std::string::npos) << result.message;
      const std::string said = empty ? "No chip found." : std::string("Wrong chip: ") + other->name + " in the socket.";
      EXPECT_EQ(result.status.rfind(said, 0), 0u) << result.status;
    }
    EXPECT_EQ(onSim.sim.stop(), 0);
    if (!empty) {
      sim::Chip untouched(*other);
      ASSERT_TRUE(sim::LoadHexFile(path("other.hex"), untouched).ok);
      EXPECT_EQ(difference(sim::Chip(*other), untouched), "") << "the other chip was changed";
    }
  }
}

TEST_P(ClassicFamilies, TheSameThroughTheCommandLine) {
  const std::string image = assemble();
  ASSERT_FALSE(image.empty());
  test::SimProcess sim(simOptions(part_->name, true));
  ASSERT_TRUE(sim.ok());
  const auto cli = [&](const std::string& command, std::string& output) {
    return RunCommand(test::binaryPath("halvren-cli") + " -m " + GetParam().model + " -p " + sim.devicePath() + " " +
                          command,
                      output);
  };
  std::string output;
  EXPECT_EQ(cli("detect", output), 0) << output;
  EXPECT_NE(output.find(std::string(GetParam().model) + ": "), std::string::npos) << output;
  EXPECT_EQ(cli("erase", output), 0) << output;
  // The voltage the model needs comes before anything is switched on.
  EXPECT_EQ(output.rfind(std::string("Programming voltage for ") + GetParam().model + ": Vpp ", 0), 0u) << output;
  EXPECT_EQ(cli("blank", output), 0) << output;
  EXPECT_EQ(cli("program '" + image + "'", output), 0) << output;
  EXPECT_NE(output.find("Chip programmed and verified."), std::string::npos) << output;
  EXPECT_EQ(cli("-q verify '" + image + "'", output), 0) << output;
  EXPECT_EQ(cli("-q read '" + path("read.hex") + "'", output), 0) << output;
  EXPECT_EQ(output, "");
  EXPECT_EQ(sim.stop(), 0);

  const sim::Chip expected = chipFrom(image, true);
  EXPECT_EQ(difference(expected, chipFrom(path("dump.hex"), false)), "") << "the chip";
  EXPECT_EQ(difference(expected, chipFrom(path("read.hex"), part_->calibrationWords > 0)), "") << "the file read";
}

INSTANTIATE_TEST_SUITE_P(Classic, ClassicFamilies, ::testing::ValuesIn(kCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Classic, ClassicFamiliesInTheEngine,
                         ::testing::ValuesIn(std::begin(kCases), std::begin(kCases) + kEngineCases), CaseName);

}  // namespace
}  // namespace halvren::e2e
