// SPDX-License-Identifier: GPL-3.0-or-later
// halvren-sim: stands in for the programmer hardware and one chip behind a serial line.
#include <poll.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "chip.h"
#include "chip_hex.h"
#include "part_table.h"
#include "port_attach.h"
#include "programmer.h"
#include "serial_endpoint.h"
#include "sim_options.h"
#include "socket_control.h"
#include "platform/wire_protocol.h"

namespace {

volatile std::sig_atomic_t gStop = 0;

void OnStopSignal(int) { gStop = 1; }

using Clock = std::chrono::steady_clock;

class Simulator {
 public:
  Simulator(const halvren::sim::SimOptions& options, halvren::sim::Chip& chip, int fd)
      : options_(options), chip_(chip), programmer_(chip), fd_(fd), start_(Clock::now()) {
    programmer_.setEmptySocket(options.noChip);
    if (options.trace) {
      programmer_.setTrace([this](const std::string& line) { trace(line); });
      chip_.setTrace([this](const std::string& line) { trace("    chip: " + line); });
    }
    if (!options.socketPath.empty()) {
      socket_.emplace(options.socketPath, chip_, options.noChip, [this](halvren::sim::Chip& chip) {
        if (options_.trace) chip.setTrace([this](const std::string& line) { trace("    chip: " + line); });
        if (!options_.calibration.empty()) chip.setCalibration(options_.calibration);
      });
    }
    answerLatency_ = options.answerLatencyMs / 1000.0;
    if (options.baud > 0) {
      byteTime_ = 10.0 / static_cast<double>(options.baud);
#ifdef __linux__
      // The default 50 us of timer slack would stretch every emulated byte time.
      prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
    }
  }

  // Serves the line until a stop signal or an unrecoverable error; returns the exit code.
  int run() {
    std::uint8_t buffer[256];
    while (!gStop) {
      pollfd watch{fd_, POLLIN, 0};
      const int ready = poll(&watch, 1, 100);
      if (ready < 0) {
        if (errno == EINTR) continue;
        std::perror("halvren-sim: poll");
        return 1;
      }
      if (ready == 0) continue;
      if (!(watch.revents & POLLIN)) {
        if (!options_.portPath.empty()) {
          std::cerr << "halvren-sim: " << options_.portPath << " hung up\n";
          return 1;
        }
        // A pseudo-terminal reports a hang-up while nobody has the device end open.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        continue;
      }
      const ssize_t count = read(fd_, buffer, sizeof buffer);
      if (count < 0) {
        if (errno == EINTR || errno == EAGAIN || errno == EIO) {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
          continue;
        }
        std::perror("halvren-sim: read");
        return 1;
      }
      const double readAt = now();
      for (ssize_t i = 0; i < count && !gStop; ++i) handle(buffer[i], readAt);
    }
    return 0;
  }

  double now() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

  // The chip still in a changeable socket goes to its dump file; false when that fails.
  bool dumpSocket() { return !socket_ || socket_->dumpAtExit(now()); }

 private:
  void trace(const std::string& line) const {
    std::fprintf(stderr, "%10.3f  %s\n", now() * 1000.0, line.c_str());
  }

  // A sleep ends tens of microseconds late, more on a virtual machine: a fifth of a
  // byte time at 56000 baud, and the emulated line would be that much slower than the
  // real one. So sleep to shortly before the moment and spin the rest.
  void sleepUntil(double when) const {
    constexpr double kSpinSeconds = 100e-6;
    const double wait = when - now();
    if (wait > kSpinSeconds) std::this_thread::sleep_for(std::chrono::duration<double>(wait - kSpinSeconds));
    while (now() < when) {
    }
  }

  void handle(std::uint8_t byte, double readAt) {
    if (byteTime_ > 0) {
      // The byte has finished arriving one byte time after the line was free. The
      // programmer acts at that moment of the emulated line without sleeping for it, so
      // a late wake-up of this process never adds to the line's time.
      rxFree_ = std::max(readAt, rxFree_) + byteTime_;
    }
    ++received_;
    if (options_.loseRequestByte > 0 && received_ % options_.loseRequestByte == 0) {
      if (options_.trace) trace("lost received byte " + std::to_string(byte));
      return;
    }
    if (options_.stopAfter > 0 && programmer_.requests() >= options_.stopAfter) {
      if (options_.trace) trace("silent: ignoring byte " + std::to_string(byte));
      return;
    }
    double ready = byteTime_ > 0 ? rxFree_ : now();
    // A chip can only have been changed while the voltages were off.
    if (socket_ && (byte == halvren::kRequestPowerOnVddFirst || byte == halvren::kRequestPowerOnVppFirst) &&
        !chip_.powered()) {
      socket_->beforePowerOn(ready);
      programmer_.setEmptySocket(socket_->empty());
    }
    const std::vector<std::uint8_t> answer = programmer_.receive(byte, ready);
    if (answer.empty()) return;
    if (options_.latencyUs > 0) {
      ready += static_cast<double>(options_.latencyUs) / 1e6;
      sleepUntil(ready);
    }
    for (std::uint8_t out : answer) send(out, ready);
  }

  // ready: when the answer could start on the line (the request has arrived).
  void send(std::uint8_t byte, double ready) {
    ++sent_;
    if (options_.loseAnswerByte > 0 && sent_ % options_.loseAnswerByte == 0) {
      if (options_.trace) trace("lost answer byte " + std::to_string(byte));
      return;
    }
    if (options_.garbleAnswerByte > 0 && sent_ % options_.garbleAnswerByte == 0) {
      // A pseudo-random value that always differs from the true one.
      garble_ = garble_ * 1103515245u + 12345u;
      const auto wrong = static_cast<std::uint8_t>(byte ^ (1 + (garble_ >> 16) % 255));
      if (options_.trace) trace("garbled answer byte " + std::to_string(byte) + " -> " + std::to_string(wrong));
      byte = wrong;
    }
    double deliverAt = ready;
    if (byteTime_ > 0) {
      txFree_ = std::max(ready, txFree_) + byteTime_;
      deliverAt = txFree_;
    }
    // The adapter holds a byte it took off the wire until its latency timer runs out;
    // the wire itself is free for the next byte meanwhile.
    deliverAt += answerLatency_;
    if (byteTime_ > 0 || answerLatency_ > 0) sleepUntil(deliverAt);
    while (write(fd_, &byte, 1) < 0) {
      if (errno != EINTR && errno != EAGAIN) return;
    }
  }

  const halvren::sim::SimOptions& options_;
  halvren::sim::Chip& chip_;
  halvren::sim::Programmer programmer_;
  int fd_;
  Clock::time_point start_;
  double byteTime_ = 0;
  double answerLatency_ = 0;
  double rxFree_ = 0;
  double txFree_ = 0;
  long received_ = 0;
  long sent_ = 0;
  std::uint32_t garble_ = 1;
  std::optional<halvren::sim::SocketControl> socket_;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace halvren::sim;
  const ParsedOptions parsed = ParseSimOptions(argc, argv);
  if (!parsed.ok) {
    std::cerr << "halvren-sim: " << parsed.error << "\n\n" << SimUsage();
    return 2;
  }
  const SimOptions& options = parsed.options;
  if (options.help) {
    std::cout << SimUsage();
    return 0;
  }
  if (options.listParts) {
    for (const PartInfo& part : AllParts()) {
      std::cout << part.name << "  FLASH " << part.flashWords << " words, EEPROM " << part.eepromBytes
                << " bytes, " << part.latches << " write latches, " << part.configWords << " configuration words";
      if (IsClassic(part)) std::cout << ", classic 14-bit (" << part.classic->document << ")";
      std::cout << "\n";
    }
    return 0;
  }

  Chip chip(*FindPart(options.part));
  if (!options.calibration.empty()) chip.setCalibration(options.calibration);
  if (!options.preloadPath.empty()) {
    const HexResult loaded = LoadHexFile(options.preloadPath, chip);
    if (!loaded.ok) {
      std::cerr << "halvren-sim: " << loaded.error << "\n";
      return 1;
    }
  }

  SerialEndpoint endpoint = options.portPath.empty() ? OpenPseudoTerminal()
                                                     : OpenSerialDevice(options.portPath, options.baud);
  if (endpoint.fd < 0) {
    std::cerr << "halvren-sim: " << endpoint.error << "\n";
    return 1;
  }

  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  PortAttachment attachment;
  if (options.attachCom > 0) attachment.attach(options.attachCom, endpoint.path);

  std::cout << endpoint.path << std::endl;
  Simulator simulator(options, chip, endpoint.fd);
  const int status = simulator.run();

  attachment.detach();
  if (!simulator.dumpSocket()) {
    std::cerr << "halvren-sim: cannot write the dump of the chip in the socket\n";
    CloseEndpoint(endpoint);
    return 1;
  }
  chip.settle(simulator.now());
  if (!options.dumpPath.empty() && !DumpHexFile(options.dumpPath, chip)) {
    std::cerr << "halvren-sim: cannot write " << options.dumpPath << "\n";
    CloseEndpoint(endpoint);
    return 1;
  }
  CloseEndpoint(endpoint);
  return status;
}
