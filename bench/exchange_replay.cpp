// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange_replay.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "serial_endpoint.h"
#include "thread_usage.h"

namespace halvren::bench {
namespace {

// Replays a recorded transcript over the simulator's serial device in lock step, as the minimal
// client the window is compared with. Device owns the opened endpoint, writes single bytes and
// reads answers. ReplayTranscript walks the transcript, using AnswerCounter to know how many
// answer bytes are owed, and reads them all before each new request or wait. Write, wait and
// receive events are recorded in ExchangeTimes.
constexpr int kAnswerTimeoutMs = 3000;

class Device {
 public:
  explicit Device(const std::string& path) : endpoint_(sim::OpenSerialDevice(path, 0)), fd_(endpoint_.fd) {
    // Input and output left on the device from earlier are discarded so they do not count as
    // answers.
    if (fd_ >= 0) tcflush(fd_, TCIOFLUSH);
  }
  ~Device() { sim::CloseEndpoint(endpoint_); }
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  const std::string& error() const { return endpoint_.error; }

  bool write(std::uint8_t byte) const {
    ssize_t n;
    do {
      n = ::write(fd_, &byte, 1);
    } while (n < 0 && errno == EINTR);
    return n == 1;
  }

  // Reads until `received` reaches `owed`. Empty text when it did; else what went wrong:
  // a silence of kAnswerTimeoutMs, an error, or more answer bytes than owed (a client
  // that ran ahead of the line would time less than the lock-step exchange takes).
  std::string readUntil(std::int64_t owed, std::int64_t& received, ExchangeTimes& times) const {
    std::uint8_t bytes[64];
    while (received < owed) {
      pollfd watch{fd_, POLLIN, 0};
      const int ready = poll(&watch, 1, kAnswerTimeoutMs);
      if (ready < 0 && errno == EINTR) continue;
      // A poll timeout (0) and a poll error both end the read.
      if (ready <= 0) return "the programmer did not answer";
      const ssize_t n = ::read(fd_, bytes, sizeof bytes);
      // EINTR and EAGAIN go back to poll instead of failing the read.
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) return "the device failed";
      times.received();
      received += n;
    }
    if (received > owed) return "the programmer sent more answer bytes than the requests ask for";
    return {};
  }

 private:
  sim::SerialEndpoint endpoint_;
  int fd_;
};

}  // namespace

ReplayResult ReplayTranscript(const std::string& devicePath, const Transcript& transcript) {
  ReplayResult result;
  const Device device(devicePath);
  if (!device.isOpen()) {
    result.error = "cannot open " + device.error();
    return result;
  }
  AnswerCounter answers;
  ExchangeTimes times;
  std::int64_t received = 0;
  const ThreadUsage before = ThreadUsageNow();
  const auto start = std::chrono::steady_clock::now();
  for (const std::uint32_t entry : transcript) {
    // A new request, or a wait, comes only after every answer owed so far.
    if (!answers.midRequest()) {
      // When nothing is owed yet, as before the first entry, this returns at once.
      result.error = device.readUntil(answers.owed(), received, times);
      if (!result.error.empty()) return result;
    }
    if (entry & kTranscriptWait) {
      times.waited();
      // A wait entry carries its milliseconds in the bits other than kTranscriptWait; a byte entry
      // carries the byte in its low eight bits.
      std::this_thread::sleep_for(std::chrono::milliseconds(entry & ~kTranscriptWait));
      continue;
    }
    const auto byte = static_cast<std::uint8_t>(entry);
    times.wrote();
    if (!device.write(byte)) {
      result.error = "cannot write to " + devicePath;
      return result;
    }
    answers.sent(byte);
  }
  // The last request's answers are read before the clock stops, so they count in seconds.
  result.error = device.readUntil(answers.owed(), received, times);
  if (!result.error.empty()) return result;
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.exchange = times.figures();
  // Thread usage is taken only on success; failed replays leave cpuSeconds and contextSwitches at
  // their initial values.
  const ThreadUsage after = ThreadUsageNow();
  result.cpuSeconds = after.cpuSeconds - before.cpuSeconds;
  result.contextSwitches = after.contextSwitches - before.contextSwitches;
  result.ok = true;
  return result;
}

}  // namespace halvren::bench
