#include "wire_count.h"

#include "engine/engine.h"

namespace halvren::bench {

void CountingLink::writeByte(std::uint8_t value) {
  link_.writeByte(value);
  ++count_.bytesSent;
  if (operandBytes_ > 0) {
    // The answer to a command or data word comes after its last byte.
    if (--operandBytes_ == 0) ++count_.answersExpected;
    return;
  }
  ++count_.requests;
  switch (value) {
    case kRequestCommand: operandBytes_ = 1; break;
    case kRequestWord: operandBytes_ = 2; break;
    case kRequestReadWord: count_.answersExpected += 3; break;  // low, high, final byte
    default: ++count_.answersExpected; break;
  }
}

void CountingClock::sleepMs(int milliseconds) {
  if (milliseconds > 0) count_.scriptWaitSeconds += milliseconds / 1000.0;
  clock_.sleepMs(milliseconds);
}

}  // namespace halvren::bench
