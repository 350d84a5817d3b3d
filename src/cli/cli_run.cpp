// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_run.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <functional>
#include <ostream>

#include "buffer/checksum.h"
#include "buffer/hex_reader.h"
#include "buffer/hex_writer.h"
#include "buffer/memory_buffer.h"
#include "cli/cli_options.h"
#include "cli/console_host.h"
#include "cli/produce_loop.h"
#include "devices/active_model.h"
#include "devices/device_ids.h"
#include "devices/device_table.h"
#include "devices/model_lookup.h"
#include "devices/model_restore.h"
#include "platform/number_reader.h"
#include "engine/engine.h"
#include "engine/qt/port_info_qt.h"
#include "engine/qt/port_probe.h"
#include "engine/qt/programmer_port.h"
#include "engine/qt/qt_clock.h"
#include "platform/port_map.h"
#include "platform/port_names.h"
#include "platform/qt/program_files.h"
#include "platform/qt/settings_store_qt.h"

namespace halvren::cli {
namespace {

// Printed as one line by --version.
constexpr char kVersionText[] = "halvren-cli (Tarvane Halvren) 1.0";

// SIGINT, SIGTERM, SIGHUP (the terminal or the SSH session closed) and SIGQUIT reach the
// event loop through a pipe: the handler only writes the signal number, and the run is
// stopped from the loop, between two engine steps, so the voltages go off. SIGPIPE is
// ignored: a closed output shows as a failed write, which ends the run the same way.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// Keeps one set of handlers process-wide, because writeEnd_ is static and shared by the handler;
// the constructor saves the previous actions and the destructor puts them back.
class SignalWatch {
 public:
  explicit SignalWatch(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
    // If the pipe cannot be made, no handler is installed, writeEnd_ stays -1, received() stays 0
    // and the destructor does nothing.
    if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    writeEnd_ = fds_[1];
    // The notifier fires from the event loop that runHeld spins, so onSignal_ runs between engine
    // steps rather than inside the handler.
    notifier_ = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { drain(); });
    struct sigaction action {};
    action.sa_handler = &SignalWatch::handle;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls cut short by the signal resume, leaving the stop to the loop.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) ::sigaction(kStopSignals[i], &action, &old_[i]);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &oldPipe_);
  }
  // The old handlers are restored before writeEnd_ is cleared and the pipe closed, so a late
  // signal can never write to a closed descriptor.
  ~SignalWatch() {
    if (writeEnd_ < 0) return;
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) ::sigaction(kStopSignals[i], &old_[i], nullptr);
    ::sigaction(SIGPIPE, &oldPipe_, nullptr);
    writeEnd_ = -1;
    notifier_.reset();
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // The first signal that came, 0 while none did.
  int received() const { return received_; }

 private:
  // Only write() is used here, which may be called in a signal handler; the descriptor is
  // non-blocking, so with a full pipe the byte is dropped instead of the handler hanging.
  static void handle(int signal) {
    const unsigned char number = static_cast<unsigned char>(signal);
    if (writeEnd_ >= 0) [[maybe_unused]] const auto written = ::write(writeEnd_, &number, 1);
  }
  void drain() {
    unsigned char number = 0;
    // All pending bytes are drained so the notifier stops firing. Only the first signal is kept,
    // but each drain repeats onSignal_, so a second Ctrl+C asks for the stop again.
    while (::read(fds_[0], &number, 1) == 1) {
      if (received_ == 0) received_ = number;
    }
    if (received_ != 0) onSignal_();
  }

  // The static variable is volatile sig_atomic_t so the handler, which has no object, can read it.
  static inline volatile sig_atomic_t writeEnd_ = -1;
  int fds_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void()> onSignal_;
  int received_ = 0;
  struct sigaction old_[std::size(kStopSignals)] {};
  struct sigaction oldPipe_ {};
};

// The serial port in use.
class SerialProgrammer : public ProgrammerConnection {
 public:
  // Serial access is passed to ProgrammerPort; the Engine reads and writes through link() once
  // attach has run.
  bool open(const std::string& devicePath, std::int32_t baud) override {
    return port_.open(QString::fromStdString(devicePath), baud);
  }
  bool openDenied() const override { return port_.openDenied(); }
  ByteLink& link() override { return port_; }
  void attach(Engine& engine) override { port_.attach(engine); }

 private:
  ProgrammerPort port_;
};

// Declaration order matters: engine_ is built from buffer_, model_, portState_, host_ and clock_,
// which come before it. signals_ is last so its stop callback never outlives engine_.
class Session : public ProductionStation {
 public:
  Session(const CliOptions& options, std::ostream& out, std::ostream& errors, bool terminal, std::string dataFolder,
          ProgrammerConnection& programmer)
      : options_(options),
        out_(out),
        errors_(errors),
        dataFolder_(std::move(dataFolder)),
        programmer_(programmer),
        terminal_(terminal),
        host_(errors, options.quiet, terminal),
        settings_(QtSettingsStore::Access::ReadOnly),
        engine_(buffer_, model_, portState_, host_, programmer.link(), clock_),
        signals_([this] { engine_.RequestStop(); }) {}

  int run();

  // ProductionStation
  RunResult runChip(Operation operation) override {
    // The produce loop asks only for Detect or a Program All; any other operation runs as Program
    // All.
    return runHeld(operation == Operation::Detect ? &Engine::StartDetect : &Engine::StartProgramAll);
  }
  std::int32_t detectedWord() const override { return engine_.detectedWord(); }
  int signalReceived() const override { return signals_.received(); }
  // Because SIGPIPE is ignored, a closed stdout or stderr shows up here as a failed stream.
  bool outputFailed() const override { return out_.fail() || errors_.fail(); }
  int reportFailure(const RunResult& result, const std::string& title) override;
  std::string failureText(const RunResult& result) const override;
  int fail(int code, const std::string& text) override {
    // The open progress line is ended first so that the error starts on a line of its own.
    host_.endProgressLine();
    errors_ << "halvren-cli: error: " << text << '\n' << std::flush;
    return code;
  }
  void info(const std::string& text) override {
    if (options_.quiet) return;
    host_.endProgressLine();
    errors_ << text << '\n' << std::flush;
  }

 private:
  int loadDevices();
  int chooseModel();
  int loadImage();
  int openPort();
  int runOperation(void (Engine::*start)(), const std::string& title);
  // Runs an operation to its end with its messages held back; a signal or an output
  // that can no longer be written stops it.
  RunResult runHeld(void (Engine::*start)());
  int produce();
  // The buffer's checksum for the part chosen or found, "6712h".
  std::string checksum() const { return checksumText(imageChecksum(buffer_, model_.checksumMasks.forPart(part_))); }
  void reportChecksum() { info("Checksum: " + checksum()); }
  int interrupted();
  // A stop comes from a signal or from output that can no longer be written; both end in
  // interrupted().
  bool stopAsked() const { return signals_.received() != 0 || outputFailed(); }

  const CliOptions& options_;
  std::ostream& out_;
  std::ostream& errors_;
  std::string dataFolder_;
  std::string deviceFilePath_;
  ProgrammerConnection& programmer_;
  bool terminal_;
  ConsoleHost host_;
  QtSettingsStore settings_;
  DeviceTable devices_;
  ActiveModel model_;
  MemoryBuffer buffer_;
  PortState portState_;
  QtClock clock_;
  Engine engine_;
  SignalWatch signals_;
  IdMatch part_ = IdMatch::F;  // the part the typed name chose, then the one the device ID check found
  std::int64_t outsideChip_ = 0;  // addresses of the HEX file outside the chip's memories
  std::string portName_;  // the port as the messages name it: "COM5 = /dev/ttyUSB0 (FT232R USB UART, FTDI, A50285BI)"
};

// Every step of run() returns kExitSuccess (0) to go on, and any other exit code stops it. An
// unreadable file falls out of the switch to the common failure text.
int Session::loadDevices() {
  const DeviceFileResult loaded = LoadDeviceFile(dataFolder_, devices_);
  deviceFilePath_ = loaded.path;
  switch (loaded.status) {
    case DeviceFileStatus::Loaded:
      return kExitSuccess;
    case DeviceFileStatus::NoModels:
      return fail(kExitBadInput, "The device file " + loaded.path + " holds no model.");
    case DeviceFileStatus::Unreadable:
      break;
  }
  return fail(kExitBadInput, OneLine(DeviceFileFailureText(loaded)));
}

int Session::chooseModel() {
  if (options_.model.empty()) {
    // Without --model, the window's stored model number is used, bounded by the number of models
    // loaded.
    model_.index = RestoreModelNumber(settings_, devices_.count());
  } else {
    model_.index = FindModelNumber(devices_, options_.model);
    // FindModelNumber gives 0 for an unknown name, so 0 is never a usable model number here.
    if (model_.index == 0)
      return fail(kExitBadInput, "Unknown model '" + options_.model + "'; 'halvren-cli models' lists the models.");
  }
  const DeviceModel& chosen = devices_.model(model_.index);
  if (const std::string problem = ModelSizeProblem(chosen); !problem.empty())
    return fail(kExitBadInput, chosen.name + ": " + OneLine(problem));
  // The buffer takes the model's sizes before it is reset to blank, so the HEX file loads into
  // memories of the right size.
  ActivateModel(devices_, model_, buffer_);
  resetBuffer(buffer_);
  // A typed name such as "PIC16LF1827" picks the LF part; otherwise the default part is taken from
  // the model's device IDs.
  part_ = options_.model.empty() ? DefaultPart(model_.deviceIds) : TypedPart(chosen, options_.model);
  return kExitSuccess;
}

int Session::loadImage() {
  // The subject prefixes the reader's messages with the file name; it is cleared afterwards so
  // later messages are bare.
  host_.setSubject(options_.file + ": ");
  const bool loaded = readHexFile(options_.file, buffer_, host_, &outsideChip_);
  host_.setSubject("");
  if (!loaded) return kExitBadInput;
  // Written without the data outside the chip, the chip would pass its verify and still
  // not hold the image the file's checksum and hash stand for.
  if (outsideChip_ > 0 && (options_.command == Command::Program || options_.command == Command::Produce))
    return fail(kExitBadInput, "The file " + options_.file + " holds data for " + std::to_string(outsideChip_) +
                                   " addresses outside the memories of " + devices_.model(model_.index).name +
                                   " (listed above); it is not written to a chip without them.");
  return kExitSuccess;
}

int Session::openPort() {
  int comNumber = 0;
  std::string path;
  if (options_.port.empty()) {
    comNumber = settings_.ReadNumberSetting(kPortNumberSetting, 0);
    // A stored port of 0 falls back to the last port the scan found available.
    if (comNumber == 0) comNumber = ScanPorts(settings_).LastAvailablePort;
  } else {
    comNumber = TypedComNumber(options_.port);
    // A port that is not a COM name is taken as a device path.
    if (comNumber == 0) path = options_.port;
  }
  if (comNumber != 0) path = ComDevicePath(settings_, comNumber);
  SystemPortInfoSource ports;
  const std::string device = PortDeviceText(path, ports.describe(path));
  // portName_ gets text such as "COM5 = /dev/ttyUSB0 (...)" for a COM port, or only the device
  // text for a typed path.
  portName_ = comNumber != 0 ? "COM" + std::to_string(comNumber) + " = " + device : device;

  std::string baud = settings_.ReadTextSetting(kBaudRateSetting, kDefaultBaudText);
  if (!options_.baud.empty()) {
    baud = TypedBaudText(options_.baud);
    if (baud.empty()) return fail(kExitBadInput, "Baud rate '" + options_.baud + "' is outside 1200 to 56000.");
  }
  portState_.PortNumber = comNumber;
  portState_.BaudText = baud;
  portState_.PortReady = false;
  // An empty path (no COM port found and none typed) ends as "cannot be opened" without an open
  // attempt.
  if (path.empty() || !programmer_.open(path, ReadNumber(baud))) {
    if (programmer_.openDenied())
      return fail(kExitProgrammer, "Serial port " + portName_ + " cannot be opened: no permission. " + kDialoutHint);
    return fail(kExitProgrammer, "Serial port " + portName_ + " cannot be opened.");
  }
  // The port is attached before the engine is reset to idle, so the engine starts with a ready
  // link, the device table and the part listener in place.
  portState_.PortReady = true;
  programmer_.attach(engine_);
  // The device ID check names another chip in the socket from the whole database.
  engine_.setDeviceTable(&devices_);
  engine_.setPartFoundListener([this](IdMatch found) { part_ = found; });
  engine_.ResetToIdle();
  return kExitSuccess;
}

// With no signal, the stop came from a failed output. Otherwise the code follows the shell
// convention: SIGINT (2) gives 130 and SIGTERM (15) gives 143, as the usage text lists.
int Session::interrupted() {
  host_.endProgressLine();
  if (signals_.received() == 0) {
    errors_ << "halvren-cli: the output could not be written; the programmer voltages were switched off.\n"
            << std::flush;
    return kExitOutputClosed;
  }
  errors_ << "halvren-cli: interrupted; the programmer voltages were switched off.\n" << std::flush;
  return 128 + signals_.received();
}

// Messages are held during the run and released at the end, so progress output and the run's
// messages do not interleave.
RunResult Session::runHeld(void (Engine::*start)()) {
  host_.holdMessages(true);
  (engine_.*start)();
  while (engine_.running()) {
    // The wait blocks until an event arrives: port data, a timer, or the signal pipe's notifier.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The signal pipe asks for the stop itself; a closed output has no such path.
    if (outputFailed()) engine_.RequestStop();
  }
  // Holding is switched off and the progress line ended before the held messages are written, so
  // they start on a fresh line.
  host_.holdMessages(false);
  host_.endProgressLine();
  host_.takeHeldMessages();
  return engine_.result();
}

// The status line is preferred over the message; port problems are named with portName_.
std::string Session::failureText(const RunResult& result) const {
  switch (result.outcome) {
    case RunOutcome::NoAnswer:
      return "the programmer on serial port " + portName_ + " did not answer";
    case RunOutcome::PortFailure:
    case RunOutcome::PortNotReady:
      return "serial port " + portName_ + " error";
    default:
      break;
  }
  return OneLine(result.status.empty() ? result.message : result.status);
}

int Session::runOperation(void (Engine::*start)(), const std::string& title) {
  // The stop is checked before the run, so an earlier signal starts nothing, and again after it,
  // so a stop reports as an interruption rather than as the run's failure.
  if (stopAsked()) return interrupted();
  const RunResult result = runHeld(start);
  if (stopAsked()) return interrupted();
  if (result.outcome == RunOutcome::Completed) {
    info(host_.lastStatus());
    return kExitSuccess;
  }
  return reportFailure(result, title);
}

int Session::reportFailure(const RunResult& result, const std::string& title) {
  const std::string message = OneLine(result.message);
  switch (result.outcome) {
    case RunOutcome::Completed:
      return kExitSuccess;
    case RunOutcome::Mismatches: {
      // The report, line for line as the window shows it.
      std::string text;
      // Carriage returns are dropped, so the mismatch report reaches stdout with plain line ends;
      // the status goes to stderr with exit code 1.
      for (const char c : result.message) {
        if (c != '\r') text += c;
      }
      out_ << text;
      if (!text.ends_with('\n')) out_ << '\n';
      out_ << std::flush;
      return fail(kExitChipDisagrees, result.status);
    }
    case RunOutcome::NoAnswer:
      return fail(kExitProgrammer, "The programmer on serial port " + portName_ + " did not answer. " + title + " aborted.");
    case RunOutcome::ChipRefused:
      // What the check found, as the window's message says it; nothing was written.
      return fail(kExitWrongChip, message);
    case RunOutcome::NotVerified:
      // Written, then the chip in the socket changed: the chip that was written is unverified.
      return fail(kExitChipDisagrees, message);
    case RunOutcome::ScriptError:
    case RunOutcome::ScriptRefused: {
      // A fault of the device file: the model's algorithm, or the file's detect algorithm.
      const std::string subject =
          result.operation == Operation::Detect ? deviceFilePath_ : devices_.model(model_.index).name;
      return fail(kExitBadInput, subject + ": " + (message.empty() ? result.status : message));
    }
    case RunOutcome::PortFailure:
    case RunOutcome::PortNotReady:
    case RunOutcome::Stopped:
    case RunOutcome::VppTestOn:
    case RunOutcome::None:
      break;
  }
  // Port failures, stops and any other outcome end here with the programmer exit code 3.
  return fail(kExitProgrammer, "Serial port " + portName_ + " error! " + title + " aborted.");
}

// The verify setting is made before the loop starts, as for Program.
int Session::produce() {
  engine_.setVerifyAfterProgramming(!options_.noVerify);
  const ProduceSetup setup{options_, out_, errors_, terminal_, buffer_, model_, devices_, clock_};
  return RunProduceLoop(setup, *this);
}

// The steps need progressively more: the models list needs only the device file, checksum needs
// the model and the image, and only the chip operations open the port.
int Session::run() {
  if (const int code = loadDevices()) return code;
  if (options_.command == Command::Models) {
    for (const DeviceModel& m : devices_.models) out_ << m.name << '\n';
    out_ << std::flush;
    return kExitSuccess;
  }
  if (const int code = chooseModel()) return code;
  if (options_.command == Command::Program || options_.command == Command::Verify ||
      options_.command == Command::Checksum || options_.command == Command::Produce) {
    if (const int code = loadImage()) return code;
  }
  if (options_.command == Command::Checksum) {
    out_ << checksum() << '\n' << std::flush;
    return kExitSuccess;
  }
  if (const int code = openPort()) return code;
  switch (options_.command) {
    case Command::Program:
      // The verify that follows compares what the run wrote, not the whole chip.
      engine_.setVerifyAfterProgramming(!options_.noVerify);
      if (const int code = runOperation(&Engine::StartProgramAll, "Program All")) return code;
      reportChecksum();
      return kExitSuccess;
    case Command::Produce:
      return produce();
    case Command::Verify:
      // Verify goes on with data outside the chip, but says that part is left uncompared.
      if (outsideChip_ > 0)
        info("The data for " + std::to_string(outsideChip_) +
             " addresses outside the chip's memories (listed above) is not compared.");
      if (const int code = runOperation(&Engine::StartVerify, "Verify")) return code;
      reportChecksum();
      return kExitSuccess;
    case Command::Erase:
      return runOperation(&Engine::StartEraseAll, "Erase All");
    case Command::Blank:
      return runOperation(&Engine::StartBlankCheck, "Blank Check");
    case Command::Detect: {
      if (const int code = runOperation(&Engine::StartDetect, "Detect")) return code;
      // The chip found may be another model of the database, so its name and device ID text come
      // from found.model, not from the chosen model.
      const ChipIdentity& found = engine_.detectedChip();
      const DeviceModel& model = devices_.model(found.model);
      out_ << PartName(model.name, found.match) << ": " << IdText(ParseDeviceIds(model.deviceIdText), engine_.detectedWord())
           << ", model " << model.name << '\n'
           << std::flush;
      return kExitSuccess;
    }
    case Command::Read: {
      if (const int code = runOperation(&Engine::StartReadAll, "Read All")) return code;
      // The file is written only after Read All has completed, so a failed read leaves an existing
      // file untouched.
      const FileWriteResult written = writeHexFile(options_.file, buffer_);
      if (!written.ok) return fail(kExitBadInput, "The file " + options_.file + " could not be saved: " + written.reason + ".");
      info("HEX file saved.");
      reportChecksum();
      return kExitSuccess;
    }
    case Command::Models:
    case Command::Checksum:
    case Command::None:
      break;
  }
  // Models and Checksum have already returned above.
  return kExitSuccess;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors, bool terminal) {
  // This overload uses the real serial port and the program's data folder; the overload below
  // takes both as parameters.
  SerialProgrammer programmer;
  return RunCommandLine(arguments, out, errors, terminal, DataFolder(), programmer);
}

int RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors, bool terminal,
                   const std::string& dataFolder, ProgrammerConnection& programmer) {
  const ParsedCommandLine parsed = ParseCommandLine(arguments);
  if (!parsed.error.empty()) {
    // Usage errors exit with code 2 and point to --help.
    errors << "halvren-cli: " << parsed.error << "\nTry 'halvren-cli --help'.\n" << std::flush;
    return kExitBadInput;
  }
  // --help wins over --version when both are given.
  if (parsed.options.help) {
    out << UsageText() << std::flush;
    return kExitSuccess;
  }
  if (parsed.options.version) {
    out << kVersionText << '\n' << std::flush;
    return kExitSuccess;
  }
  Session session(parsed.options, out, errors, terminal, dataFolder, programmer);
  return session.run();
}

}  // namespace halvren::cli
