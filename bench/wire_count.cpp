// SPDX-License-Identifier: GPL-3.0-or-later
#include "wire_count.h"

#include "platform/wire_protocol.h"

namespace halvren::bench {

// A byte sent while operand bytes remain belongs to the current request; otherwise it starts a new
// request, whose code sets how many operand bytes follow.
void AnswerCounter::sent(std::uint8_t value) {
  if (operandBytes_ > 0) {
    // The answer to a command or data word comes after its last byte.
    if (--operandBytes_ == 0) owed_ += RequestAnswerBytes(request_);
    return;
  }
  ++requests_;
  request_ = value;
  operandBytes_ = RequestOperandBytes(value);
  if (operandBytes_ == 0) owed_ += RequestAnswerBytes(value);
}

void CountingLink::restart(Transcript* transcript) {
  count_ = WireCount{};
  // Resetting the answer tracking too means a run cut off mid-request does not count the next
  // run's first bytes as operands of the old request.
  answers_ = AnswerCounter{};
  transcript_ = transcript;
}

void CountingLink::writeByte(std::uint8_t value) {
  times_.wrote();
  link_.writeByte(value);
  ++count_.bytesSent;
  answers_.sent(value);
  count_.answersExpected = answers_.owed();
  count_.requests = answers_.requests();
  if (transcript_) transcript_->push_back(value);
}

void CountingLink::setReceiveNotification(bool on) {
  if (!on) times_.received();
  link_.setReceiveNotification(on);
}

void CountingClock::sleepMs(int milliseconds) {
  if (milliseconds > 0) {
    times_.waited();
    // A 250 ms wait adds 0.25 seconds here and goes into the transcript as 0x800000FA; zero and
    // negative waits still reach the real clock but are neither counted nor recorded.
    count_.scriptWaitSeconds += milliseconds / 1000.0;
    if (transcript_) transcript_->push_back(kTranscriptWait | static_cast<std::uint32_t>(milliseconds));
  }
  clock_.sleepMs(milliseconds);
}

}  // namespace halvren::bench
