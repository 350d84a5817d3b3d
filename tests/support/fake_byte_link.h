// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A ByteLink that records every byte written and every switch of the receive
// notification, for tests that check the bytes on the wire without a serial port.
#include <cstdint>
#include <vector>

#include "platform/byte_link.h"

namespace halvren::test {

class FakeByteLink : public ByteLink {
 public:
  void writeByte(std::uint8_t value) override { written.push_back(value); }
  void setReceiveNotification(bool on) override { notificationOn = on; }
  void discardPending() override { ++discards; }

  // The bytes written since the last call, and forgets them.
  std::vector<std::uint8_t> take() {
    std::vector<std::uint8_t> out;
    out.swap(written);
    return out;
  }

  std::vector<std::uint8_t> written;
  bool notificationOn = false;
  int discards = 0;
};

}  // namespace halvren::test
