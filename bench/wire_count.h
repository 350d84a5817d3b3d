// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Counts what a run puts on the wire and how long its script waits, and notes the
// moments of its exchanges, by standing between the engine and the real serial port and
// clock. Forwards every call unchanged.
#include <cstdint>
#include <vector>

#include "exchange_times.h"
#include "platform/byte_link.h"
#include "platform/clock.h"

namespace halvren::bench {

// What the engine did on the line, in order: each sent byte, and each script wait as
// kTranscriptWait plus its milliseconds. A plain program can replay it (exchange_replay.h).
using Transcript = std::vector<std::uint32_t>;
constexpr std::uint32_t kTranscriptWait = 0x80000000u;

// Bytes the programmer owes for a request: follows the requests byte by byte.
class AnswerCounter {
 public:
  // Adds the answers owed once this byte completes a request.
  void sent(std::uint8_t value);
  std::int64_t owed() const { return owed_; }
  std::int64_t requests() const { return requests_; }
  bool midRequest() const { return operandBytes_ > 0; }

 private:
  std::int64_t owed_ = 0;
  std::int64_t requests_ = 0;
  std::uint8_t request_ = 0;  // the code of the request being sent
  int operandBytes_ = 0;      // bytes still belonging to it
};

struct WireCount {
  std::int64_t bytesSent = 0;
  std::int64_t answersExpected = 0;  // bytes the programmer owes for the requests sent
  std::int64_t requests = 0;
  double scriptWaitSeconds = 0;

  // One step per answer byte, plus the starter's own first step.
  std::int64_t steps() const { return answersExpected + 1; }
  // Every byte costs 10 bit times (start, 8 data, stop) in its direction, one after the
  // other since the protocol waits for each answer; the script waits come on top.
  double wireFloorSeconds(double baud) const {
    return static_cast<double>(bytesSent + answersExpected) * 10.0 / baud + scriptWaitSeconds;
  }
};

class CountingLink : public ByteLink {
 public:
  CountingLink(ByteLink& link, WireCount& count, ExchangeTimes& times) : link_(link), count_(count), times_(times) {}

  void writeByte(std::uint8_t value) override;
  // The engine switches the notification off as each step starts, the steps that take
  // an answer byte among them.
  void setReceiveNotification(bool on) override;
  void discardPending() override { link_.discardPending(); }

  // Starts a new count (and transcript, when one is given) for the next run.
  void restart(Transcript* transcript);

 private:
  ByteLink& link_;
  WireCount& count_;
  ExchangeTimes& times_;
  AnswerCounter answers_;
  Transcript* transcript_ = nullptr;
};

class CountingClock : public Clock {
 public:
  CountingClock(Clock& clock, WireCount& count, ExchangeTimes& times) : clock_(clock), count_(count), times_(times) {}

  double nowSeconds() override { return clock_.nowSeconds(); }
  void sleepMs(int milliseconds) override;
  void restart(Transcript* transcript) { transcript_ = transcript; }

 private:
  Clock& clock_;
  WireCount& count_;
  ExchangeTimes& times_;
  Transcript* transcript_ = nullptr;
};

}  // namespace halvren::bench
