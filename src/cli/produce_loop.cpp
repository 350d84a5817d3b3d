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
#include "production/batch_tally.h"
#include "production/production_log.h"
#include "production/serial_file.h"
#include "production/serial_number.h"
#include "production/sha256.h"

namespace halvren::cli {
namespace {

// How often the socket is read while waiting for a chip to go in or come out.
constexpr int kPollIntervalMs = 500;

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
  explicit ProduceLoop(ProduceSession& s) : s_(s), ids_(s.model.deviceIds) {}
  int run();

 private:
  int prepare();
  SocketReading readSocket();
  // Reads the socket every half second until `done` holds for a reading; the reading
  // that ended the wait, or nothing when a signal came.
  std::optional<SocketReading> waitFor(const std::function<bool(const SocketReading&)>& done, const std::string& prompt);
  void pause(int milliseconds);
  int programChip(const SocketReading& chip);
  int skipWrongChip(const SocketReading& chip);
  int log(const production::LogRecord& record);
  production::LogRecord record(const std::string& part, std::optional<int> revision) const;
  std::optional<int> revision(std::int32_t word) const;
  std::string partFound(const SocketReading& chip) const;
  int finish(int code);

  ProduceSession& s_;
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
    return s_.fail(kExitBadInput, "The file " + s_.options.file + " cannot be read again: " + hex.reason + ".");
  hexSha256_ = production::Sha256Hex(hex.contents);
  if (s_.options.serial) {
    if (const std::string problem = production::CheckSerialPlan(*s_.options.serial, image_); !problem.empty())
      return s_.fail(kExitBadInput, problem);
    const production::FirstSerial first = production::FirstSerialNumber(*s_.options.serial, s_.options.serialFile);
    if (!first.number) return s_.fail(kExitBadInput, first.error);
    serial_ = first.number;
  }
  if (!s_.options.logFile.empty()) {
    if (const production::LogWrite prepared = production::PrepareLogFile(s_.options.logFile); !prepared.ok)
      return s_.fail(kExitBadInput, prepared.error);
  }
  s_.engine.setVerifyAfterProgramming(!s_.options.noVerify);
  return kExitSuccess;
}

SocketReading ProduceLoop::readSocket() {
  const RunResult& result = s_.run(&Engine::StartDetect);
  SocketReading reading;
  // Detect ends refused, having switched the voltages off, when the socket reads empty
  // or the chip is unknown; it has read the word all the same.
  if (result.outcome != RunOutcome::Completed && result.outcome != RunOutcome::ChipRefused) {
    reading.exitCode = s_.signalReceived() != 0 ? 0 : s_.failure(result, "Detect");
    return reading;
  }
  reading.word = s_.engine.detectedWord() & kDeviceIdWordMask;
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
  while (!over && s_.signalReceived() == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

std::optional<SocketReading> ProduceLoop::waitFor(const std::function<bool(const SocketReading&)>& done,
                                                  const std::string& prompt) {
  bool prompted = false;
  for (;;) {
    if (s_.signalReceived() != 0) return std::nullopt;
    const double started = s_.clock.nowSeconds();
    const SocketReading reading = readSocket();
    if (s_.signalReceived() != 0) return std::nullopt;
    if (reading.kind == SocketReading::Kind::Failed || done(reading)) return reading;
    if (!prompted) s_.info(prompt);
    prompted = true;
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
  return written.ok ? kExitSuccess : s_.fail(kExitBadInput, written.error + " Production stopped.");
}

int ProduceLoop::skipWrongChip(const SocketReading& chip) {
  ++tally_.wrongChips;
  const std::string part = partFound(chip);
  const std::string what = part.empty() ? "an unknown chip (device ID word " + hex4h(chip.word) + ")" : part;
  s_.out << "Wrong chip: " << what << " in the socket, not the selected " << s_.model.name << "; nothing written.\n"
         << std::flush;
  production::LogRecord r = record(part, std::nullopt);
  r.result = part.empty() ? "unknown chip " + hex4h(chip.word) + ", not written" : "wrong chip, not written";
  return log(r);
}

int ProduceLoop::programChip(const SocketReading& chip) {
  const int number = tally_.attempted() + 1;
  if (serial_ && !production::SerialFits(*serial_, s_.options.serial->bytes))
    return s_.fail(kExitBadInput, "The serial number " + std::to_string(*serial_) + " does not fit in " +
                                      std::to_string(s_.options.serial->bytes) + " bytes: the batch's numbers are used up.");
  s_.buffer = serial_ ? production::ImageWithSerial(image_, *s_.options.serial, *serial_) : image_;
  const double started = s_.clock.nowSeconds();
  const RunResult& result = s_.run(&Engine::StartProgramAll);
  const double seconds = s_.clock.nowSeconds() - started;

  if (result.outcome == RunOutcome::ChipRefused) {
    // The chip changed after it was read (taken out, or another put in): nothing was written.
    const SocketReading now = readSocket();
    if (now.kind == SocketReading::Kind::Failed) return now.exitCode;
    if (now.kind == SocketReading::Kind::OtherChip) return skipWrongChip(now);
    s_.out << "Not programmed: " << OneLine(result.status) << "\n" << std::flush;
    return kExitSuccess;
  }
  const bool passed = result.outcome == RunOutcome::Completed;
  const bool interrupted = s_.signalReceived() != 0;
  const std::string part = PartName(s_.model.name, chip.match);
  const std::uint16_t sum = imageChecksum(s_.buffer, s_.model.checksumMasks.forPart(chip.match));
  std::string outcome = passed ? "passed"
                        : interrupted ? "interrupted"
                        : result.outcome == RunOutcome::Mismatches ? "failed verification"
                                                                   : "failed: " + result.status;
  passed ? ++tally_.passed : ++tally_.failed;

  s_.out << "Chip " << number << ": " << FoundPartText(s_.model.name, ids_, chip.match, chip.word);
  if (serial_) s_.out << ", serial " << *serial_;
  s_.out << ", checksum " << checksumText(sum) << ", " << outcome << ", " << FormatElapsed(seconds) << " s\n";
  s_.out << std::flush;
  if (s_.terminal) s_.errors << '\a' << std::flush;

  production::LogRecord r = record(part, revision(chip.word));
  r.serial = serial_;
  r.checksum = sum;
  r.result = outcome;
  r.seconds = seconds;
  // The number is given up in the serial file before the chip is logged with it: a
  // crash between the two may skip a number, but never hands it out twice.
  if (passed && serial_) {
    *serial_ += s_.options.serial->step;
    if (!s_.options.serialFile.empty()) {
      if (const production::SerialFileWrite w = production::WriteSerialFile(s_.options.serialFile, *serial_); !w.ok) {
        log(r);
        return s_.fail(kExitBadInput, w.error + " Production stopped.");
      }
    }
  }
  if (const int code = log(r)) return code;
  if (passed || interrupted || result.outcome == RunOutcome::Mismatches) return kExitSuccess;
  return s_.failure(result, "Program All");
}

int ProduceLoop::finish(int code) {
  s_.out << production::SummaryText(tally_) << '\n' << std::flush;
  if (code != kExitSuccess) return code;
  if (const int signal = s_.signalReceived()) {
    s_.errors << "halvren-cli: interrupted; the programmer voltages were switched off.\n" << std::flush;
    return 128 + signal;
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
    if (code != kExitSuccess || s_.signalReceived() != 0) return finish(code);
    if (s_.options.count != 0 && static_cast<std::uint32_t>(tally_.attempted()) >= s_.options.count) break;
    // A chip left in the socket is never programmed twice.
    const std::optional<SocketReading> out = waitFor(socketEmpty, "Remove the chip...");
    if (!out) return finish(kExitSuccess);
    if (out->kind == SocketReading::Kind::Failed) return finish(out->exitCode);
  }
  return finish(kExitSuccess);
}

}  // namespace

int RunProduceLoop(ProduceSession& session) {
  ProduceLoop loop(session);
  return loop.run();
}

}  // namespace halvren::cli
