#pragma once
// Counts what a run puts on the wire and how long its script waits, by standing between
// the engine and the real serial port and clock. Forwards every call unchanged.
#include <cstdint>

#include "platform/byte_link.h"
#include "platform/clock.h"

namespace halvren::bench {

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
  CountingLink(ByteLink& link, WireCount& count) : link_(link), count_(count) {}

  void writeByte(std::uint8_t value) override;
  void setReceiveNotification(bool on) override { link_.setReceiveNotification(on); }
  void discardPending() override { link_.discardPending(); }

 private:
  ByteLink& link_;
  WireCount& count_;
  int operandBytes_ = 0;  // bytes still belonging to the request being sent
};

class CountingClock : public Clock {
 public:
  CountingClock(Clock& clock, WireCount& count) : clock_(clock), count_(count) {}

  double nowSeconds() override { return clock_.nowSeconds(); }
  void sleepMs(int milliseconds) override;

 private:
  Clock& clock_;
  WireCount& count_;
};

}  // namespace halvren::bench
