// SPDX-License-Identifier: GPL-3.0-or-later
// The bench's yardstick: the minimal client must put a run's bytes on the line in the
// same lock-step as the program, and refuse to time an exchange that went wrong.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "exchange_replay.h"
#include "platform/wire_protocol.h"
#include "support/sim_process.h"

namespace halvren::bench {
namespace {

// Power on, a command, a data word, a wait, a word read (three answer bytes), power off.
Transcript ShortRun(std::uint32_t waitMs) {
  return {kRequestPowerOnVddFirst, kRequestCommand, 0x02, kRequestWord, 0x34, 0x12,
          kTranscriptWait | waitMs, kRequestNext, kRequestReadWord, kRequestPowerOff};
}

TEST(ExchangeReplay, ReplaysARunAgainstTheSimulatorAndKeepsItsWaits) {
  test::SimProcess sim({"--part", "PIC16F1827"});
  ASSERT_TRUE(sim.ok());
  const ReplayResult replayed = ReplayTranscript(sim.devicePath(), ShortRun(40));
  EXPECT_TRUE(replayed.ok) << replayed.error;
  EXPECT_GE(replayed.seconds, 0.040);
  EXPECT_LT(replayed.seconds, 2.0);
}

// A programmer on a pseudo-terminal that answers every byte it receives with `perByte`
// bytes, for the faults the simulator does not make.
class EchoingPeer {
 public:
  explicit EchoingPeer(int perByte) : perByte_(perByte) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) path = ptsname(master_);
    thread_ = std::thread([this] { run(); });
  }
  ~EchoingPeer() {
    stop_ = true;
    thread_.join();
    if (master_ >= 0) ::close(master_);
  }
  std::string path;

 private:
  void run() {
    while (!stop_) {
      pollfd watch{master_, POLLIN, 0};
      if (poll(&watch, 1, 10) <= 0 || !(watch.revents & POLLIN)) continue;
      std::uint8_t byte = 0;
      if (::read(master_, &byte, 1) != 1) continue;
      for (int k = 0; k < perByte_; ++k) {
        if (::write(master_, &byte, 1) != 1) return;
      }
    }
  }
  int perByte_;
  int master_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(ExchangeReplay, AProgrammerThatAnswersTooMuchIsNotTimed) {
  // Two answers for every byte: the client would run ahead of the line.
  EchoingPeer peer(2);
  ASSERT_FALSE(peer.path.empty());
  const ReplayResult replayed = ReplayTranscript(peer.path, ShortRun(1));
  EXPECT_FALSE(replayed.ok);
  EXPECT_EQ(replayed.error, "the programmer sent more answer bytes than the requests ask for");
}

TEST(ExchangeReplay, ASilentProgrammerEndsTheReplay) {
  test::SimProcess sim({"--part", "PIC16F1827", "--stop-after", "2"});
  ASSERT_TRUE(sim.ok());
  const ReplayResult replayed = ReplayTranscript(sim.devicePath(), ShortRun(1));
  EXPECT_FALSE(replayed.ok);
  EXPECT_EQ(replayed.error, "the programmer did not answer");
}

TEST(ExchangeReplay, ADeviceThatCannotBeOpenedIsReported) {
  const ReplayResult replayed = ReplayTranscript("/dev/halvren-no-such-device", ShortRun(1));
  EXPECT_FALSE(replayed.ok);
  EXPECT_EQ(replayed.error.rfind("cannot open /dev/halvren-no-such-device: ", 0), 0u) << replayed.error;
}

}  // namespace
}  // namespace halvren::bench
