// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/produce_loop.h"

#include <QCoreApplication>
#include <QTimer>
#include <ctime>
#include <optional>
#include <ostream>

#include "buffer/checksum.h"
#include "buffer/file_contents.h"
#include "buffer/hex_reader.h"
#include "buffer/hex_text.h"
#include "cli/cli_run.h"
#include "cli/console_host.h"
#include "devices/device_ids.h"
#include "engine/engine.h"
#include "production/batch_tally.h"
#include "production/production_log.h"
#include "production/serial_file.h"
#include "production/serial_number.h"
#include "production/sha256.h"

namespace halvren::cli {
namespace {

// How often the socket is read while waiting for a chip to go in or come out.
constexpr int kPollIntervalMs = 500;
// Empty readings in a row that count a chip as taken out: one bad contact of a chip still
// in the socket must not get it programmed twice.
constexpr int kEmptyReadingsForRemoval = 2;

// What a read of the device ID found in the socket.
struct SocketReading {
  enum class Kind { Empty, OwnChip, OtherChip, Failed };
  Kind kind = Kind::Failed;
  std::int32_t word = 0;
  IdMatch match = IdMatch::None;  // OwnChip: the selected model's part
  int exitCode = 0;               // Failed: how the command ends
};

class ProduceLoop {
 public:
  ProduceLoop(const ProduceSetup& setup, ProductionStation& station)
      : s_(setup), station_(station), ids_(setup.model.deviceIds) {}
  int run();

 private:
  int prepare();
  SocketReading readSocket();
  // Reads the socket every half second until `done` holds for a reading; the reading
  // that ended the wait, or nothing when a signal came.
  std::optional<SocketReading> waitFor(const std::function<bool(const SocketReading&)>& done, const std::string& prompt,
                                       int readingsInARow = 1);
  void pause(int milliseconds);
  int programChip(const SocketReading& chip);
  int skipWrongChip(const SocketReading& chip);
  int log(const production::LogRecord& record);
  // Gives the chip about to be written its number for good: the serial file moves past it first.
  int reserveSerial();
  // After a line on standard output: 0, or how the run ends when the output is gone.
  int checkOutput();
  bool interrupted() const { return station_.signalReceived() != 0 || station_.outputFailed(); }
  production::LogRecord record(const std::string& part, std::optional<int> revision) const;
  std::optional<int> revision(std::int32_t word) const;
  std::string partFound(const SocketReading& chip) const;
  int finish(int code);

  const ProduceSetup& s_;
  ProductionStation& station_;
  const DeviceIds& ids_;
  MemoryBuffer image_;
  std::string hexSha256_;
  std::optional<std::uint64_t> serial_;  // the next chip's number, when numbered
  production::BatchTally tally_;
};

int ProduceLoop::prepare() {
  image_ = s_.buffer;
  const FileReadResult hex = ReadWholeFile(s_.options.file, kMaxHexFileBytes);
  if (hex.status != FileReadResult::Status::kOk)
    return station_.fail(kExitBadInput, "The file " + s_.options.file + " cannot be read again: " + hex.reason + ".");
  hexSha256_ = production::Sha256Hex(hex.contents);
  if (s_.options.serial) {
    if (const std::string problem = production::CheckSerialPlan(*s_.options.serial, image_); !problem.empty())
      return station_.fail(kExitBadInput, problem);
    const production::FirstSerial first = production::FirstSerialNumber(*s_.options.serial, s_.options.serialFile);
    if (!first.number) return station_.fail(kExitBadInput, first.error);
    serial_ = first.number;
    // Each chip's number is reserved in the file before the chip is written: a file that
    // cannot be replaced in its folder stops the batch before the first chip.
    if (!s_.options.serialFile.empty()) {
      if (const production::SerialFileWrite w = production::WriteSerialFile(s_.options.serialFile, *serial_); !w.ok)
        return station_.fail(kExitFiles, w.error);
    }
  }
  if (!s_.options.logFile.empty()) {
    if (const production::LogWrite prepared = production::PrepareLogFile(s_.options.logFile); !prepared.ok)
      return station_.fail(kExitFiles, prepared.error);
  }
  return kExitSuccess;
}

SocketReading ProduceLoop::readSocket() {
  const RunResult result = station_.runChip(Operation::Detect);
  SocketReading reading;
  // Detect ends refused, having switched the voltages off, when the socket reads empty
  // or the chip is unknown; it has read the word all the same.
  if (result.outcome != RunOutcome::Completed && result.outcome != RunOutcome::ChipRefused) {
    reading.exitCode = interrupted() ? 0 : station_.reportFailure(result, "Detect");
    return reading;
  }
  reading.word = station_.detectedWord() & kDeviceIdWordMask;
  reading.match = MatchDeviceId(ids_, reading.word);
  if (ReadsAsNoChip(reading.word))
    reading.kind = SocketReading::Kind::Empty;
  else if (reading.match != IdMatch::None)
    reading.kind = SocketReading::Kind::OwnChip;
  else
    reading.kind = SocketReading::Kind::OtherChip;
  return reading;
}

void ProduceLoop::pause(int milliseconds) {
  bool over = false;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&over] { over = true; });
  timer.start(milliseconds);
  // The signal pipe wakes the loop as well.
  while (!over && !interrupted()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

std::optional<SocketReading> ProduceLoop::waitFor(const std::function<bool(const SocketReading&)>& done,
                                                  const std::string& prompt, int readingsInARow) {
  bool prompted = false;
  int inARow = 0;
  for (;;) {
    if (interrupted()) return std::nullopt;
    const double started = s_.clock.nowSeconds();
    const SocketReading reading = readSocket();
    if (interrupted()) return std::nullopt;
    if (reading.kind == SocketReading::Kind::Failed) return reading;
    inARow = done(reading) ? inARow + 1 : 0;
    if (inARow >= readingsInARow) return reading;
    if (!prompted && inARow == 0) {
      station_.info(prompt);
      prompted = true;
    }
    const int spent = static_cast<int>((s_.clock.nowSeconds() - started) * 1000.0);
    if (spent < kPollIntervalMs) pause(kPollIntervalMs - spent);
  }
}

std::optional<int> ProduceLoop::revision(std::int32_t word) const {
  // Parts whose ID takes the whole word keep their revision elsewhere.
  if (ids_.mask == kDeviceIdWordMask) return std::nullopt;
  return word & ~ids_.mask & kDeviceIdWordMask;
}

std::string ProduceLoop::partFound(const SocketReading& chip) const {
  const ChipIdentity other = IdentifyChip(s_.devices, chip.word);
  if (other.model == 0) return {};
  return PartName(s_.devices.model(other.model).name, other.match);
}

production::LogRecord ProduceLoop::record(const std::string& part, std::optional<int> revision) const {
  production::LogRecord r;
  r.time = std::time(nullptr);
  r.model = s_.model.name;
  r.part = part;
  r.revision = revision;
  r.hexFile = s_.options.file;
  r.hexSha256 = hexSha256_;
  return r;
}

int ProduceLoop::log(const production::LogRecord& record) {
  if (s_.options.logFile.empty()) return kExitSuccess;
  const production::LogWrite written = production::AppendLogRecord(s_.options.logFile, record);
  return written.ok ? kExitSuccess : station_.fail(kExitFiles, written.error + " Production stopped.");
}

int ProduceLoop::reserveSerial() {
  if (!serial_ || s_.options.serialFile.empty()) return kExitSuccess;
  const production::SerialFileWrite w =
      production::WriteSerialFile(s_.options.serialFile, *serial_ + s_.options.serial->step);
  if (w.ok) return kExitSuccess;
  return station_.fail(kExitFiles, w.error + " Production stopped before serial number " + std::to_string(*serial_) +
                                       " was written to a chip.");
}

int ProduceLoop::checkOutput() {
  s_.out << std::flush;
  if (!station_.outputFailed()) return kExitSuccess;
  return kExitOutputClosed;
}

int ProduceLoop::skipWrongChip(const SocketReading& chip) {
  ++tally_.wrongChips;
  const std::string part = partFound(chip);
  const std::string what = part.empty() ? "an unknown chip (device ID word " + hex4h(chip.word) + ")" : part;
  production::LogRecord r = record(part, std::nullopt);
  r.result = part.empty() ? "unknown chip " + hex4h(chip.word) + ", not written" : "wrong chip, not written";
  if (const int code = log(r)) return code;
  s_.out << "Wrong chip: " << what << " in the socket, not the selected " << s_.model.name << "; nothing written.\n";
  return checkOutput();
}

int ProduceLoop::programChip(const SocketReading& chip) {
  const int number = tally_.attempted() + 1;
  if (serial_ && !production::SerialFits(*serial_, s_.options.serial->bytes))
    return station_.fail(kExitBadInput, "The serial number " + std::to_string(*serial_) + " does not fit in " +
                                            std::to_string(s_.options.serial->bytes) +
                                            " bytes: the batch's numbers are used up.");
  if (const int code = reserveSerial()) return code;
  s_.buffer = serial_ ? production::ImageWithSerial(image_, *s_.options.serial, *serial_) : image_;
  const double started = s_.clock.nowSeconds();
  const RunResult result = station_.runChip(Operation::Program);
  const double seconds = s_.clock.nowSeconds() - started;

  if (result.outcome == RunOutcome::ChipRefused) {
    // The chip changed after it was read (taken out, or another put in): nothing was
    // written, so its number goes to the next chip (the file is already past it).
    const SocketReading now = readSocket();
    if (now.kind == SocketReading::Kind::Failed) return now.exitCode;
    if (now.kind == SocketReading::Kind::OtherChip) return skipWrongChip(now);
    s_.out << "Not programmed: " << OneLine(result.status) << "\n";
    return checkOutput();
  }
  const bool passed = result.outcome == RunOutcome::Completed;
  const bool stopped = interrupted();
  const std::string part = PartName(s_.model.name, chip.match);
  const std::uint16_t sum = imageChecksum(s_.buffer, s_.model.checksumMasks.forPart(chip.match));
  const std::string outcome = passed                                       ? "passed"
                              : stopped                                    ? "interrupted"
                              : result.outcome == RunOutcome::Mismatches   ? "failed verification"
                              : result.outcome == RunOutcome::NotVerified  ? "failed: programmed but not verified"
                                                                           : "failed: " + station_.failureText(result);
  passed ? ++tally_.passed : ++tally_.failed;
  const std::optional<std::uint64_t> used = serial_;
  // A chip that got its number keeps it, whatever became of it: the next one gets the next.
  if (serial_) *serial_ += s_.options.serial->step;

  // The files first: a closed standard output or a signal after them loses nothing.
  production::LogRecord r = record(part, revision(chip.word));
  r.serial = used;
  r.checksum = sum;
  r.result = outcome;
  r.seconds = seconds;
  if (const int code = log(r)) return code;

  s_.out << "Chip " << number << ": " << FoundPartText(s_.model.name, ids_, chip.match, chip.word);
  if (used) s_.out << ", serial " << *used;
  s_.out << ", checksum " << checksumText(sum) << ", " << outcome << ", " << FormatElapsed(seconds) << " s";
  if (used && !passed) s_.out << " (serial " << *used << " used up)";
  s_.out << "\n";
  if (const int code = checkOutput()) return code;
  if (s_.terminal) s_.errors << '\a' << std::flush;
  if (passed || stopped || result.outcome == RunOutcome::Mismatches || result.outcome == RunOutcome::NotVerified)
    return kExitSuccess;
  return station_.reportFailure(result, "Program All");
}

int ProduceLoop::finish(int code) {
  const bool outputGone = code == kExitOutputClosed || station_.outputFailed();
  if (!outputGone) s_.out << production::SummaryText(tally_) << '\n' << std::flush;
  if (code != kExitSuccess && code != kExitOutputClosed) return code;
  // A signal that came with the closed output (Ctrl+C through "| tee") is what ended the run.
  if (const int signal = station_.signalReceived()) {
    s_.errors << "halvren-cli: interrupted; the programmer voltages were switched off.\n" << std::flush;
    return 128 + signal;
  }
  if (outputGone) {
    s_.errors << "halvren-cli: the output could not be written; production stopped, the programmer voltages were "
                 "switched off.\n"
              << std::flush;
    return kExitOutputClosed;
  }
  return tally_.failed > 0 ? kExitChipDisagrees : kExitSuccess;
}

int ProduceLoop::run() {
  if (const int code = prepare()) return code;
  const auto socketEmpty = [](const SocketReading& r) { return r.kind == SocketReading::Kind::Empty; };
  const auto chipIn = [](const SocketReading& r) { return r.kind != SocketReading::Kind::Empty; };
  while (s_.options.count == 0 || static_cast<std::uint32_t>(tally_.attempted()) < s_.options.count) {
    const std::optional<SocketReading> chip = waitFor(chipIn, "Insert a chip...");
    if (!chip) return finish(kExitSuccess);
    if (chip->kind == SocketReading::Kind::Failed) return finish(chip->exitCode);
    const int code = chip->kind == SocketReading::Kind::OwnChip ? programChip(*chip) : skipWrongChip(*chip);
    if (code != kExitSuccess || interrupted()) return finish(code);
    if (s_.options.count != 0 && static_cast<std::uint32_t>(tally_.attempted()) >= s_.options.count) break;
    // A chip left in the socket is never programmed twice.
    const std::optional<SocketReading> out = waitFor(socketEmpty, "Remove the chip...", kEmptyReadingsForRemoval);
    if (!out) return finish(kExitSuccess);
    if (out->kind == SocketReading::Kind::Failed) return finish(out->exitCode);
  }
  return finish(kExitSuccess);
}

}  // namespace

int RunProduceLoop(const ProduceSetup& setup, ProductionStation& station) {
  ProduceLoop loop(setup, station);
  return loop.run();
}

}  // namespace halvren::cli
