// SPDX-License-Identifier: GPL-3.0-or-later
// halvren-cli as a user runs it: a real process against halvren-sim on a pseudo-terminal,
// judged by its exit code, its standard output and standard error, and the chip.
#include <signal.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "buffer/hex_commands.h"
#include "child_process.h"
#include "devices/programming_voltage.h"
#include "chip_hex.h"
#include "engine_rig.h"
#include "part_table.h"
#include "support/fake_settings_store.h"
#include "support/test_paths.h"
#include "support/test_files.h"
#include "test_images.h"

namespace halvren::e2e {
namespace {

// The name the engine rig looks its model up by, while kSimPart below is what the simulator is
// given as --part and what the tests pass to sim::FindPart; the command lines themselves give -m
// pic12f1501.
constexpr char kModelName[] = "PIC12(L)F1501";
constexpr char kSimPart[] = "PIC12F1501";

using test::FileText;

// halvren-sim with its trace on standard error, kept in a file for the test to read.
class TracedSim {
 public:
  // The options are taken by value so withTrace can append --trace to its own copy. The trace file
  // is handed to Child along with them, and stop() reads the trace back from that file.
  TracedSim(std::vector<std::string> options, const std::string& traceFile)
      : traceFile_(traceFile), process_(test::simulatorPath(), withTrace(std::move(options)), traceFile) {
    // Waits up to 10000 ms for the first full line on the simulator's standard output. That line
    // is taken as the device path; with no newline, substr(0, npos) keeps whatever arrived,
    // possibly nothing, which the tests catch by asserting the path is not empty.
    process_.readUntil([this] { return process_.stdoutText.find('\n') != std::string::npos; }, 10000);
    devicePath_ = process_.stdoutText.substr(0, process_.stdoutText.find('\n'));
  }
  // Tests that call stop() themselves reach this a second time; stopped_ keeps that second call
  // from signalling or waiting again.
  ~TracedSim() { stop(); }
  const std::string& devicePath() const { return devicePath_; }
  // Ends the simulator (its dump is written) and returns what it traced.
  std::string stop() {
    if (!stopped_) {
      // SIGTERM rather than a kill, so the simulator ends on its own and writes its --dump file
      // before the test loads it. The wait gives it up to 10 s.
      process_.signal(SIGTERM);
      process_.wait(10000);
      stopped_ = true;
    }
    // Read on every call, so a second stop() returns the same trace without touching the process.
    return FileText(traceFile_);
  }

 private:
  static std::vector<std::string> withTrace(std::vector<std::string> options) {
    options.push_back("--trace");
    return options;
  }
  std::string traceFile_;
  Child process_;
  std::string devicePath_;
  bool stopped_ = false;
};

// exitCode stays -1 and seconds 0 when the process never started, so any test expecting a real
// exit code fails.
struct CliResult {
  int exitCode = -1;
  std::string out;
  std::string err;
  double seconds = 0;
};

// seconds covers start-up as well as the run; the default limit of 120000 ms bounds how long the
// test waits for the process.
CliResult RunCli(const std::vector<std::string>& arguments, int limitMs = 120000) {
  const auto start = Clock::now();
  Child cli(test::binaryPath("halvren-cli"), arguments);
  CliResult result;
  if (!cli.started()) return result;
  result.exitCode = cli.wait(limitMs);
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  result.out = cli.stdoutText;
  result.err = cli.stderrText;
  return result;
}

class CommandLine : public ::testing::Test {
 protected:
  // Each test gets a fresh temporary folder, and the 12F1501 image is assembled into it before the
  // test body runs.
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    part_ = sim::FindPart(kSimPart);
    ASSERT_NE(part_, nullptr);
    std::string error;
    imagePath_ = AssembleImage(*part_, "12f1501", dir(), "image", error);
    ASSERT_FALSE(imagePath_.empty()) << error;
  }

  std::string dir() const { return folder_.path().toStdString(); }
  std::string path(const std::string& name) const { return dir() + "/" + name; }
  // Puts the model and port options before the command, e.g. {"erase"} becomes {"-m",
  // "pic12f1501", "-p", <device>, "erase"}.
  std::vector<std::string> on(const TracedSim& sim, std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"-m", "pic12f1501", "-p", sim.devicePath()});
    return arguments;
  }
  // EXPECT rather than ASSERT: a failed load still returns the chip, and the later comparison
  // reports the difference.
  sim::Chip imageChip(const std::string& hexPath) const {
    sim::Chip chip(*part_);
    const sim::HexResult loaded = sim::LoadHexFile(hexPath, chip);
    EXPECT_TRUE(loaded.ok) << loaded.error;
    return chip;
  }

  QTemporaryDir folder_;
  const sim::PartInfo* part_ = nullptr;
  std::string imagePath_;
};

TEST_F(CommandLine, EachCommandSucceedsAndReadWritesWhatSaveBufferAsWrites) {
  const std::string dumpPath = path("dump.hex");
  // The chip starts out holding the image, so the erase that follows has something to clear and
  // the blank check proves it did.
  TracedSim sim({"--part", kSimPart, "--preload", imagePath_, "--dump", dumpPath}, path("trace.txt"));
  ASSERT_FALSE(sim.devicePath().empty());

  // Each RunCli is a separate halvren-cli process opening the same pseudo-terminal in turn; the
  // simulator keeps the chip between them.
  const CliResult erased = RunCli(on(sim, {"erase"}));
  EXPECT_EQ(erased.exitCode, 0) << erased.err;
  EXPECT_NE(erased.err.find("Chip erased. "), std::string::npos) << erased.err;
  // The finished run's line ends with a full stop, not the window's "...".
  EXPECT_TRUE(erased.err.ends_with(" seconds elapsed.\n")) << erased.err;
  const CliResult blank = RunCli(on(sim, {"blank"}));
  EXPECT_EQ(blank.exitCode, 0) << blank.err;
  const CliResult programmed = RunCli(on(sim, {"program", imagePath_}));
  EXPECT_EQ(programmed.exitCode, 0) << programmed.err;
  EXPECT_NE(programmed.err.find("Chip programmed and verified. "), std::string::npos) << programmed.err;
  // Progress and result lines go to standard error; program writes nothing to standard output.
  EXPECT_EQ(programmed.out, "");
  // The image's checksum follows the operation, as the checksum command gives it.
  const CliResult sum = RunCli({"-m", "pic12f1501", "checksum", imagePath_});
  ASSERT_EQ(sum.exitCode, 0) << sum.err;
  EXPECT_NE(programmed.err.find("Checksum: " + sum.out), std::string::npos) << programmed.err;
  const CliResult verified = RunCli(on(sim, {"-q", "verify", imagePath_}));
  EXPECT_EQ(verified.exitCode, 0) << verified.err;
  EXPECT_EQ(verified.err, "");  // quiet: no progress, no result line
  // The chip now holds the image, so blank fails with exit code 1 and its report goes to standard
  // output, not standard error.
  const CliResult notBlank = RunCli(on(sim, {"blank"}));
  EXPECT_EQ(notBlank.exitCode, 1);
  EXPECT_EQ(notBlank.out.rfind("Chip is not blank:\n\nMemory Location,   Read Value,   Expected,\n", 0), 0u) << notBlank.out;

  const std::string cliRead = path("cli.hex");
  const CliResult read = RunCli(on(sim, {"read", cliRead}));
  EXPECT_EQ(read.exitCode, 0) << read.err;
  // Reading the programmed chip gives the same checksum as the image file.
  EXPECT_NE(read.err.find("Checksum: " + sum.out), std::string::npos) << read.err;

  // The window's Read All and Save Buffer As on the same chip.
  EngineRig rig(ShippedDeviceTable(), ModelNumber(ShippedDeviceTable(), kModelName));
  // Opened only after every CLI process has exited; the rig talks to the same simulator, so the
  // window's path reads the same chip.
  ASSERT_TRUE(rig.open(sim.devicePath()));
  ASSERT_TRUE(rig.run(&Engine::StartReadAll));
  test::FakeSettingsStore settings;
  std::string lastPath = dir() + "/";
  // SaveBufferAsCommand takes its file name from rig.host; this fixes it to window.hex.
  rig.host.nextSavePath = path("window.hex");
  SaveBufferAsCommand(rig.host, settings, rig.buffer, lastPath);
  // The port is closed before the file texts are compared and the simulator is stopped.
  rig.programmerPort.close();
  const std::string windowText = FileText(path("window.hex"));
  ASSERT_FALSE(windowText.empty());
  // Byte for byte: the CLI's read file and the window's Save Buffer As must be the same text.
  EXPECT_EQ(FileText(cliRead), windowText);

  sim.stop();
  sim::Chip dumped(*part_);
  ASSERT_TRUE(sim::LoadHexFile(dumpPath, dumped).ok);
  std::string difference;
  // Verify, blank and read change nothing, so the chip must still hold exactly the image the
  // program command wrote.
  EXPECT_TRUE(SameContents(imageChip(imagePath_), dumped, difference)) << difference;
}

TEST_F(CommandLine, VerifyOfOneWrongWordNamesItsAddressOnStandardOutput) {
  sim::Chip chip = imageChip(imagePath_);
  const int changed = 5;
  // Bit 8 of flash word 5 is flipped on the chip only. If the image's word were 3055h, the chip
  // would read 3155h and the expected line would be "FLASH Word 0005h,   3155h,   3055h,".
  chip.setFlashWord(changed, chip.flashWord(changed) ^ 0x0100);
  const std::string preload = path("changed.hex");
  ASSERT_TRUE(sim::DumpHexFile(preload, chip));
  TracedSim sim({"--part", kSimPart, "--preload", preload}, path("trace.txt"));
  ASSERT_FALSE(sim.devicePath().empty());

  const CliResult result = RunCli(on(sim, {"-q", "verify", imagePath_}));
  EXPECT_EQ(result.exitCode, 1) << result.err;
  // 96 bytes holds one formatted line with room to spare.
  char line[96];
  std::snprintf(line, sizeof line, "FLASH Word %04Xh,   %04Xh,   %04Xh,\n", changed, chip.flashWord(changed),
                chip.flashWord(changed) ^ 0x0100);
  EXPECT_EQ(result.out, std::string("Chip verify failed:\n\nMemory Location,   Read Value,   Expected,\n") + line);
  EXPECT_NE(result.err.find("Chip verify failed. "), std::string::npos) << result.err;
}

TEST_F(CommandLine, BadInputEndsWithExitCodeTwoAndNamesTheCulprit) {
  std::ofstream(path("bad.hex")) << ":020000040000FA\n:0400000000000000FC\n:02000000FFFF01\n:00000001FF\n";
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> said;  // all of these on standard error
  } cases[] = {
      {{"-m", "PIC99F9999", "erase"}, {"PIC99F9999"}},
      {{"-m", "pic12f1501", "verify", path("missing.hex")}, {path("missing.hex"), "could not be read"}},
      {{"-m", "pic12f1501", "program", path("bad.hex")}, {path("bad.hex"), "Line number 3"}},
      {{"-m", "pic12f1501", "-b", "300", "erase"}, {"300"}},
      {{"program"}, {"needs a HEX file"}},
      {{"frobnicate"}, {"frobnicate"}},
      {{"--colour", "erase"}, {"--colour"}},
  };
  for (const auto& c : cases) {
    const CliResult result = RunCli(c.arguments);
    // The last argument identifies the failing case in the message.
    EXPECT_EQ(result.exitCode, 2) << c.arguments.back() << ": " << result.err;
    for (const std::string& text : c.said) EXPECT_NE(result.err.find(text), std::string::npos) << result.err;
    // One line, and the pointer to --help after a usage error.
    EXPECT_LE(std::count(result.err.begin(), result.err.end(), '\n'), 2) << result.err;
  }
}

TEST_F(CommandLine, SilentProgrammerEndsWithExitCodeThreeWithinTheReplyTimeout) {
  // The simulator is started with --stop-after 3; the test expects the CLI to report that the
  // programmer did not answer.
  TracedSim sim({"--part", kSimPart, "--stop-after", "3"}, path("trace.txt"));
  ASSERT_FALSE(sim.devicePath().empty());
  const CliResult result = RunCli(on(sim, {"erase"}));
  EXPECT_EQ(result.exitCode, 3) << result.err;
  // The run must end within the reply timeout plus one second, e.g. under 3.0 s if kReplyTimeoutMs
  // were 2000, proving the CLI does not wait longer on a silent programmer.
  EXPECT_LT(result.seconds, kReplyTimeoutMs / 1000.0 + 1.0);
  EXPECT_NE(result.err.find("did not answer"), std::string::npos) << result.err;

  // A port that cannot be opened ends with the same exit code 3 as a silent one.
  const CliResult noPort = RunCli({"-m", "pic12f1501", "-p", path("no-such-device"), "erase"});
  EXPECT_EQ(noPort.exitCode, 3) << noPort.err;
  EXPECT_NE(noPort.err.find("Serial port " + path("no-such-device") + " cannot be opened."), std::string::npos)
      << noPort.err;
}

// Exit code 4 covers both a chip other than the selected model and no chip at all; neither may be
// erased or written.
TEST_F(CommandLine, AnotherChipOrAnEmptySocketEndsWithExitCodeFourAndNothingWritten) {
  const struct {
    std::vector<std::string> simArguments;
    const char* found;
    const char* whatToDo;
  } cases[] = {
      {{"--part", "PIC16F1827"}, "PIC16F1827", "Give -m PIC16F1827 for this chip; halvren-cli detect names the chip"},
      {{"--part", kSimPart, "--no-chip"}, "No chip", "gets its programming voltage."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.found);
    TracedSim sim(c.simArguments, path("trace.txt"));
    ASSERT_FALSE(sim.devicePath().empty());
    // -q keeps progress off standard error, but the refusal message must still appear there.
    const CliResult result = RunCli(on(sim, {"-q", "program", imagePath_}));
    EXPECT_EQ(result.exitCode, 4) << result.err;
    EXPECT_NE(result.err.find(c.found), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Nothing was erased or written"), std::string::npos) << result.err;
    // What to type, not the window's menus and buttons.
    EXPECT_NE(result.err.find(c.whatToDo), std::string::npos) << result.err;
    // Neither message may send a command-line user to the window's menus or buttons.
    EXPECT_EQ(result.err.find("Options >"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("Test Vpp"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(CommandLine, DetectPrintsThePartItsIdAndModel) {
  TracedSim sim({"--part", "PIC16LF1827"}, path("trace.txt"));
  ASSERT_FALSE(sim.devicePath().empty());
  // The selected model (PIC12(L)F1501) does not matter: Detect looks through the whole database.
  const CliResult found = RunCli(on(sim, {"-q", "detect"}));
  EXPECT_EQ(found.exitCode, 0) << found.err;
  EXPECT_EQ(found.out, "PIC16LF1827: device ID 28A0h, revision 5, model PIC16(L)F1827\n");
  EXPECT_EQ(found.err, "");

  // A separate trace file, so the two simulators running at once do not write into the same file.
  TracedSim empty({"--part", kSimPart, "--no-chip"}, path("trace-empty.txt"));
  ASSERT_FALSE(empty.devicePath().empty());
  const CliResult none = RunCli(on(empty, {"-q", "detect"}));
  EXPECT_EQ(none.exitCode, 4) << none.err;
  EXPECT_NE(none.err.find("No chip"), std::string::npos) << none.err;
  EXPECT_EQ(none.out, "");
}

TEST_F(CommandLine, InterruptDuringProgramAllSwitchesTheVoltagesOff) {
  // Slow answers, so that the run is surely in the middle when the signal comes.
  TracedSim sim({"--part", kSimPart, "--latency-us", "3000"}, path("trace.txt"));
  ASSERT_FALSE(sim.devicePath().empty());
  Child cli(test::binaryPath("halvren-cli"), on(sim, {"program", imagePath_}));
  ASSERT_TRUE(cli.started());
  // "FLASH " in the progress means flash programming has started; the wait is bounded at 30 s.
  ASSERT_TRUE(cli.readUntil([&] { return cli.stderrText.find("FLASH ") != std::string::npos; }, 30000))
      << cli.stderrText;
  cli.signal(SIGINT);
  // 130 is 128 plus SIGINT's number 2, the shell's convention for a program ended by that signal.
  EXPECT_EQ(cli.wait(10000), 130) << cli.stderrText;
  EXPECT_EQ(cli.stderrText.find("Chip programmed."), std::string::npos) << cli.stderrText;
  EXPECT_NE(cli.stderrText.find("interrupted"), std::string::npos) << cli.stderrText;

  const std::string trace = sim.stop();
  // rfind finds the last power-off; the search below starts at the end of that line, so only trace
  // text after it must hold no " 10".
  const std::size_t lastPowerOff = trace.rfind("103 power off");
  ASSERT_NE(lastPowerOff, std::string::npos) << trace;
  // Nothing after the power-off: the run ended there.
  EXPECT_EQ(trace.find(" 10", trace.find('\n', lastPowerOff)), std::string::npos) << trace.substr(lastPowerOff);
}

// An image with code protection on (CONFIG1 bit 7 clear) is programmed and verified: the
// memory is compared before the configuration words are written.
TEST_F(CommandLine, ProtectedImageIsProgrammedAndVerified) {
  // 3F7Fh is 3FFFh with bit 7 clear, so code protection is on. The image places movlw 0x55 at 20h,
  // which encodes as 3055h.
  std::ofstream(path("protected.asm")) << "    processor 12f1501\n    __config 0x8007, 0x3F7F\n    org 0\n"
                                          "    goto 0x20\n    org 0x20\n    movlw 0x55\n    goto 0x20\n    end\n";
  std::string output;
  ASSERT_EQ(RunCommand("gpasm -o '" + path("protected.hex") + "' '" + path("protected.asm") + "'", output), 0) << output;
  TracedSim sim({"--part", kSimPart, "--dump", path("dump.hex")}, path("trace.txt"));
  ASSERT_FALSE(sim.devicePath().empty());
  const CliResult programmed = RunCli(on(sim, {"program", path("protected.hex")}));
  EXPECT_EQ(programmed.exitCode, 0) << programmed.out << programmed.err;
  EXPECT_NE(programmed.err.find("Chip programmed and verified. "), std::string::npos) << programmed.err;
  sim.stop();
  const sim::Chip chip = imageChip(path("dump.hex"));
  EXPECT_EQ(chip.flashWord(0x20), 0x3055);
  // Configuration offset 7 is word 8007h, where the __config above put CONFIG1.
  EXPECT_EQ(chip.configWord(7) & 0x3FFF, 0x3F7F);
}

// Data beyond the chip's memories: program refuses the file rather than write it cut
// short; verify compares what fits and says what it left out.
TEST_F(CommandLine, ImageLargerThanTheChipIsRefusedByProgramAndNamedByVerify) {
  // Assembled for the 16F1827 so gpasm accepts code at 500h; the two retlw words at 500h and 501h
  // are the "2 addresses" the message must name.
  std::ofstream(path("large.asm")) << "    processor 16f1827\n    org 0\n    goto 0x20\n    org 0x500\n"
                                      "    retlw 1\n    retlw 2\n    end\n";
  std::string output;
  ASSERT_EQ(RunCommand("gpasm -o '" + path("large.hex") + "' '" + path("large.asm") + "'", output), 0) << output;
  TracedSim sim({"--part", kSimPart}, path("trace.txt"));
  ASSERT_FALSE(sim.devicePath().empty());
  const CliResult programmed = RunCli(on(sim, {"program", path("large.hex")}));
  EXPECT_EQ(programmed.exitCode, 2) << programmed.err;
  EXPECT_NE(programmed.err.find("0500, 0501"), std::string::npos) << programmed.err;
  EXPECT_NE(programmed.err.find("holds data for 2 addresses outside the memories of PIC12(L)F1501"), std::string::npos)
      << programmed.err;
  // produce must refuse the same file before it gets as far as asking for a chip.
  const CliResult produced = RunCli(on(sim, {"produce", path("large.hex"), "--count", "1"}));
  EXPECT_EQ(produced.exitCode, 2) << produced.err;
  EXPECT_EQ(produced.err.find("Insert a chip"), std::string::npos) << produced.err;
  const CliResult verified = RunCli(on(sim, {"verify", path("large.hex")}));
  EXPECT_NE(verified.err.find("addresses outside the chip's memories (listed above) is not compared"),
            std::string::npos)
      << verified.err;
  // Neither program nor produce sent a request that writes.
  const std::string trace = sim.stop();
  // The trace must hold none of the requests that write or erase.
  for (const char* write : {"Load Data", "Bulk Erase", "Timed Programming"})
    EXPECT_EQ(trace.find(write), std::string::npos) << write;
}

// CONFIG2 bit 4 of the PIC16F1827 is reserved and reads 1 whatever was written: the verify
// leaves it out, while the checksum still counts it with Microchip's mask 3713h.
TEST(CommandLineInfo, ConfigurationBitThePartDoesNotStoreIsNotCompared) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string dir = folder.path().toStdString();
  std::string output;
  for (const char* name : {"bit4clear", "bit4set"}) {
    // The two images differ only in CONFIG2 bit 4: 3FEFh versus 3FFFh.
    std::ofstream(dir + "/" + name + ".asm")
        << "    processor 16f1827\n    __config 0x8008, " << (std::string(name) == "bit4clear" ? "0x3FEF" : "0x3FFF")
        << "\n    org 0\n    goto 0\n    end\n";
    ASSERT_EQ(RunCommand("gpasm -o '" + dir + "/" + name + ".hex' '" + dir + "/" + name + ".asm'", output), 0) << output;
  }
  TracedSim sim({"--part", "PIC16F1827"}, dir + "/trace.txt");
  ASSERT_FALSE(sim.devicePath().empty());
  const CliResult programmed =
      RunCli({"-m", "pic16f1827", "-p", sim.devicePath(), "program", dir + "/bit4clear.hex"});
  // Programming bit4clear succeeds although the chip reads bit 4 back as 1, so the verify does not
  // compare that bit.
  EXPECT_EQ(programmed.exitCode, 0) << programmed.out << programmed.err;
  const CliResult clear = RunCli({"-m", "pic16f1827", "checksum", dir + "/bit4clear.hex"});
  const CliResult set = RunCli({"-m", "pic16f1827", "checksum", dir + "/bit4set.hex"});
  ASSERT_EQ(clear.exitCode, 0);
  ASSERT_EQ(set.exitCode, 0);
  // The mask 3713h keeps bit 4 (3713h & 10h = 10h), so the two checksums differ by exactly 10h.
  EXPECT_EQ(std::stoi(set.out, nullptr, 16) - std::stoi(clear.out, nullptr, 16), 0x10) << set.out << clear.out;
}

// Microchip's worked checksum examples for the PIC16(L)F1827, one HEX file each: the
// name chooses the part, and with it the CONFIG2 mask (3713h F, 3703h LF).
TEST(CommandLineInfo, ChecksumPrintsMicrochipsExamplesForThePartNamed) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Extended linear address 0001h puts the records that follow at byte address 10000h onward; the
  // record at offset 000Eh lands on word 8007h, CONFIG1, and the word after it.
  const std::string config = ":020000040001F9\r\n";
  const std::string end = ":00000001FF\r\n";
  const std::string aaFirst = ":02000000AA0054\r\n";
  // Byte address 1FFEh is word 0FFFh; with aaFirst this puts 00AAh at word 0 and at word 0FFFh.
  const std::string aaLast = ":021FFE00AA0037\r\n";
  const struct {
    const char* model;
    std::string image;
    const char* checksum;
  } examples[] = {
      {"PIC16F1827", config + ":04000E00FF3FFF3F72\r\n" + end, "6712h\n"},
      {"pic16lf1827", aaFirst + aaLast + config + ":04000E00FF3FFF3F72\r\n" + end, "E858h\n"},
      {"PIC16(L)F1827", config + ":080000000600070001000200E8\r\n:04000E007F3FFF3FF2\r\n" + end, "DDA4h\n"},
      {"PIC16LF1827", aaFirst + aaLast + config + ":080000000E00080005000800D5\r\n:04000E007F3FFF3FF2\r\n" + end,
       "5EDAh\n"},
  };
  int n = 0;
  for (const auto& e : examples) {
    const std::string file = folder.path().toStdString() + "/example" + std::to_string(++n) + ".hex";
    // Binary mode, so the \r\n line ends reach the file unchanged.
    std::ofstream(file, std::ios::binary) << e.image;
    const CliResult result = RunCli({"-m", e.model, "checksum", file});
    EXPECT_EQ(result.exitCode, 0) << e.model << ": " << result.err;
    EXPECT_EQ(result.out, e.checksum) << e.model;
    EXPECT_EQ(result.err, "") << e.model;
  }
  // A missing file is an input error: exit code 2 and nothing printed as a checksum.
  const CliResult faulty = RunCli({"-m", "PIC16F1827", "checksum", folder.path().toStdString() + "/missing.hex"});
  EXPECT_EQ(faulty.exitCode, 2);
  EXPECT_EQ(faulty.out, "");
}

TEST(CommandLineInfo, HelpModelsAndLinkage) {
  const CliResult help = RunCli({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* text : {"program FILE", "verify FILE", "read FILE", "erase", "blank", "models", "--model",
                           "--port", "--baud", "--quiet", "Exit codes"})
    EXPECT_NE(help.out.find(text), std::string::npos) << text;

  const CliResult models = RunCli({"models"});
  EXPECT_EQ(models.exitCode, 0);
  std::string expected;
  // Each model's name, a tab and its programming voltage.
  for (const DeviceModel& model : ShippedDeviceTable().models)
    expected += model.name + "\t" + VoltageSummary(ReadProgrammingVoltage(model.vppText).voltage) + "\n";
  EXPECT_EQ(models.out, expected);

  // No Qt Widgets or Qt GUI: it runs on a machine without a display.
  std::string linked;
  // ldd lists the shared libraries the binary loads: Qt Core and Serial Port must be among them,
  // Qt Widgets and Qt GUI must not.
  ASSERT_EQ(RunCommand("ldd " + test::binaryPath("halvren-cli"), linked), 0);
  EXPECT_NE(linked.find("libQt6Core"), std::string::npos) << linked;
  EXPECT_NE(linked.find("libQt6SerialPort"), std::string::npos) << linked;
  EXPECT_EQ(linked.find("libQt6Widgets"), std::string::npos) << linked;
  EXPECT_EQ(linked.find("libQt6Gui"), std::string::npos) << linked;
}

}  // namespace
}  // namespace halvren::e2e
