// SPDX-License-Identifier: GPL-3.0-or-later
// halvren-cli's session against a scripted programmer: a run the engine refuses ends
// the command with its own message and exit code, never with an earlier run's success.
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cli/cli_run.h"
#include "engine/engine.h"
#include "platform/wire_protocol.h"
#include "support/test_files.h"

namespace halvren::cli {
namespace {

// Answers every whole request from the event loop, as a programmer on a serial port
// would: one byte, or an erased word and its acknowledgement for a word read.
class ScriptedProgrammer : public ProgrammerConnection, public ByteLink {
 public:
  // open always succeeds and is never denied, so each run reaches the engine.
  bool open(const std::string&, std::int32_t) override { return true; }
  bool openDenied() const override { return false; }
  ByteLink& link() override { return *this; }
  void attach(Engine& engine) override { engine_ = &engine; }

  // Every byte written is kept in wire, and request_ gathers bytes until the request code in its
  // first byte has its RequestOperandBytes operands. A whole word-read request then owes three
  // answer bytes, any other request one byte, and request_ starts over for the next one.
  void writeByte(std::uint8_t value) override {
    wire.push_back(value);
    request_.push_back(value);
    if (request_.size() < 1u + static_cast<std::size_t>(RequestOperandBytes(request_[0]))) return;
    if (request_[0] == kRequestReadWord)
      owed_.insert(owed_.end(), {0xFF, 0x3F, 0xA5});
    else
      owed_.push_back(0x5A);
    request_.clear();
  }
  // Owed answers go out only while notification is on, and then from a zero-delay timer, on a
  // later turn of the event loop. owed_ is moved out and cleared before OnReceive, so answers to
  // requests the engine writes while handling these are queued afresh. Without an attached engine
  // the answers are dropped.
  void setReceiveNotification(bool on) override {
    if (!on || owed_.empty()) return;
    QTimer::singleShot(0, [this] {
      const std::vector<std::uint8_t> answers = std::move(owed_);
      owed_.clear();
      if (engine_) engine_->OnReceive(answers);
    });
  }
  // Drops answers not yet delivered whenever the engine discards pending input.
  void discardPending() override { owed_.clear(); }

  // Every byte the engine sent, in order; the second test checks it stays empty.
  std::vector<std::uint8_t> wire;

 private:
  Engine* engine_ = nullptr;
  std::vector<std::uint8_t> request_;
  std::vector<std::uint8_t> owed_;
};

// PIC16F1827 with "begin,end" for every algorithm but the verify algorithm given.
std::string DeviceFileWithVerify(const std::string& verifyScript) {
  DeviceModel model = test::SmallModel("PIC16F1827", "4096", "256");
  model.verifyScript = verifyScript;
  return test::DeviceFileText(model);
}

// Each case writes its device file and a small HEX image into a fresh folder, puts the image's
// path in place of @image, and runs against the scripted programmer. The exit code and the case's
// own words must come out, together with the halvren-cli error prefix, on the error stream. The
// first case programs before its verify script is refused, so that refusal must not be hidden by
// the earlier success.
TEST(CommandLineRefusal, ARefusedRunEndsTheCommandWithItsMessageAndExitCode) {
  const struct {
    const char* name;
    std::string deviceFile;
    std::vector<std::string> arguments;
    int exitCode;
    const char* said;  // on standard error
  } cases[] = {
      {"verify script with a long wait, after Program All", DeviceFileWithVerify("begin,w2000,end"),
       {"-q", "-m", "pic16f1827", "-p", "/dev/scripted", "program", "@image"}, kExitBadInput,
       "asks for a wait of 2000 ms"},
      {"detect without a detect algorithm", DeviceFileWithVerify("begin,end"),
       {"-m", "pic16f1827", "-p", "/dev/scripted", "detect"}, kExitBadInput, "no detect algorithm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string dir = folder.path().toStdString() + "/";
    std::ofstream(dir + "halvrendevices.txt") << c.deviceFile;
    std::ofstream(dir + "image.hex") << ":020000000030CE\n:00000001FF\n";
    std::vector<std::string> arguments = c.arguments;
    for (std::string& a : arguments)
      if (a == "@image") a = dir + "image.hex";

    ScriptedProgrammer programmer;
    std::ostringstream out, errors;
    // RunCommandLine is given dir, the folder it reads halvrendevices.txt from, as the error
    // naming dir plus halvrendevices.txt in the second test shows.
    const int code = RunCommandLine(arguments, out, errors, false, dir, programmer);
    EXPECT_EQ(code, c.exitCode) << errors.str();
    EXPECT_NE(errors.str().find(c.said), std::string::npos) << errors.str();
    EXPECT_NE(errors.str().find("halvren-cli: error: "), std::string::npos) << errors.str();
  }
}

// Even without -m, detect refuses before anything is sent: the wire stays empty, standard output
// stays empty, and the error names the device file by its full path.
TEST(CommandLineRefusal, DetectWithoutADetectAlgorithmNamesTheDeviceFileAndSendsNothing) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string dir = folder.path().toStdString() + "/";
  std::ofstream(dir + "halvrendevices.txt") << DeviceFileWithVerify("begin,end");
  ScriptedProgrammer programmer;
  std::ostringstream out, errors;
  EXPECT_EQ(RunCommandLine({"-p", "/dev/scripted", "detect"}, out, errors, false, dir, programmer), kExitBadInput);
  EXPECT_NE(errors.str().find(dir + "halvrendevices.txt"), std::string::npos) << errors.str();
  EXPECT_TRUE(programmer.wire.empty());
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace halvren::cli
