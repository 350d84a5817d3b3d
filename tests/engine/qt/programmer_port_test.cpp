// SPDX-License-Identifier: GPL-3.0-or-later
// The engine over a real QSerialPort on a pseudo-terminal, with the test playing the
// programmer at the master end.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <gtest/gtest.h>
#include <thread>

#include "engine/engine.h"
#include "engine/qt/low_latency.h"
#include "engine/qt/port_info_qt.h"
#include "engine/qt/programmer_port.h"
#include "engine/qt/qt_clock.h"
#include "platform/wire_protocol.h"
#include "support/fake_ui_host.h"

namespace halvren::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The master end of a pseudo-terminal; its slave is the "serial device".
struct Pty {
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slavePath = ptsname(master);
  }
  ~Pty() {
    if (master >= 0) ::close(master);
  }
  void write(const Bytes& bytes) const { ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  // Whatever arrives within the time, up to `count` bytes; the event loop keeps running.
  Bytes read(std::size_t count, int timeoutMs, bool serviceEvents = true) const {
    Bytes out;
    QElapsedTimer t;
    t.start();
    while (out.size() < count && t.elapsed() < timeoutMs) {
      if (serviceEvents) QCoreApplication::processEvents();
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 1) <= 0 || !(p.revents & POLLIN)) continue;
      std::uint8_t b[64];
      const ssize_t n = ::read(master, b, std::min(sizeof b, count - out.size()));
      if (n > 0) out.insert(out.end(), b, b + n);
    }
    return out;
  }
  int master = -1;
  std::string slavePath;
};

// A programmer on its own thread: answers `answerLimit` requests (all when negative),
// each after `answerDelayMs`, then falls silent, or closes its end when `vanish` is set.
class ScriptedPeer {
 public:
  ScriptedPeer(Pty& pty, int answerLimit, bool vanish, std::deque<std::int32_t> words = {}, int answerDelayMs = 0)
      : pty_(pty), limit_(answerLimit), vanish_(vanish), words_(std::move(words)), delayMs_(answerDelayMs) {
    thread_ = std::thread([this] { run(); });
  }
  ~ScriptedPeer() { stop(); }
  // Stops the thread; `received` is safe to read afterwards.
  void stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  Bytes received;
  std::atomic<std::size_t> receivedCount{0};  // readable while the thread runs

 private:
  void run() {
    std::uint8_t request = 0;
    int operands = 0;  // operand bytes of `request` still to come
    while (!stop_) {
      pollfd p{pty_.master, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN)) continue;
      std::uint8_t b[256];
      const ssize_t n = ::read(pty_.master, b, sizeof b);
      for (ssize_t i = 0; i < n; ++i) {
        received.push_back(b[i]);
        ++receivedCount;
        if (operands > 0) {
          if (--operands == 0) answer(request);
          continue;
        }
        request = b[i];
        operands = RequestOperandBytes(request);
        if (operands == 0) answer(request);
        if (vanish_ && answered_ == limit_) {
          ::close(pty_.master);
          pty_.master = -1;
          return;
        }
      }
    }
  }
  void answer(std::uint8_t request) {
    if (limit_ >= 0 && answered_ >= limit_) return;
    ++answered_;
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_));
    Bytes out{0x5A};
    if (request == kRequestReadWord) {
      std::int32_t word = 0x3FFF;
      if (!words_.empty()) {
        word = words_.front();
        words_.pop_front();
      }
      out = {static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8), 0xA5};
    }
    if (::write(pty_.master, out.data(), out.size()) < 0) stop_ = true;
  }

  Pty& pty_;
  int limit_;
  bool vanish_;
  std::deque<std::int32_t> words_;
  int delayMs_;
  int answered_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The window's part: a yield services the event loop, as the real one does.
class YieldingHost : public FakeUiHost {
 public:
  void yieldToEventLoop() override {
    FakeUiHost::yieldToEventLoop();
    QCoreApplication::processEvents();
  }
};

// Runs the event loop the way the application's does (blocking for the next event),
// until `done` holds or the time is up.
template <typename Done>
bool runUntil(Done done, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  QTimer wake;  // bounds each wait, so the deadline is seen
  wake.start(20);
  while (!done() && t.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return done();
}

void runFor(int ms) {
  runUntil([] { return false; }, ms);
}

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

class ProgrammerPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(pty.slavePath.empty());
    ASSERT_TRUE(link.open(QString::fromStdString(pty.slavePath), 56000));
    buffer.flashSize = 64;
    buffer.eepromSize = 0;
    buffer.configErased = {0, 0x3FFF, 0x3FFF};
    resetBuffer(buffer);
    model.voltageSequence = kVddBeforeVpp;
    model.pageSize = 8;
    port.PortNumber = 7;
    port.PortReady = true;
    engine.ResetToIdle();
    link.attach(engine);
  }
  void useScript(const char* text) {
    const InstructionList list = SplitInstructions(text);
    model.programInstructions = model.eraseInstructions = model.verifyInstructions = list;
  }
  bool waitUntilIdle(int timeoutMs) {
    return runUntil([&] { return !engine.running(); }, timeoutMs);
  }

  Pty pty;
  MemoryBuffer buffer;
  ActiveModel model;
  PortState port;
  YieldingHost host;
  ProgrammerPort link;
  QtClock clock;
  Engine engine{buffer, model, port, host, link, clock};
};

TEST_F(ProgrammerPortTest, OpensAtTheCustomRateAndRefusesWhatIsNoDevice) {
  EXPECT_TRUE(link.isOpen());
  EXPECT_TRUE(link.open(QString::fromStdString(pty.slavePath), 1200));
  ProgrammerPort other;
  EXPECT_FALSE(other.open("/dev/halvren-no-such-device", 56000));
  EXPECT_FALSE(other.open(QString::fromStdString(::testing::TempDir()), 56000));
  EXPECT_FALSE(other.isOpen());
  // A failed opening is the caller's result to report, not a failure of a working port:
  // neither a device that cannot be opened nor one that opens but refuses the settings.
  EXPECT_FALSE(link.open("/dev/null", 56000));
  EXPECT_FALSE(link.open(QString::fromStdString(pty.slavePath), 0));  // no such baud rate
  EXPECT_TRUE(host.statusHistory.empty());
  EXPECT_TRUE(port.PortReady);
  EXPECT_FALSE(link.isOpen());
}

TEST_F(ProgrammerPortTest, WrittenByteReachesTheWireWithoutTheEventLoop) {
  link.writeByte(0x42);
  link.writeByte(0x43);
  EXPECT_EQ(pty.read(2, 1000, false), (Bytes{0x42, 0x43}));
}

TEST_F(ProgrammerPortTest, WriteToAVanishedDeviceFailsThePortAtOnce) {
  ::close(pty.master);
  pty.master = -1;
  link.writeByte(kRequestPowerOff);  // no event loop runs that could notice it first
  EXPECT_FALSE(link.isOpen());
  EXPECT_FALSE(port.PortReady);
  EXPECT_EQ(host.status, "Serial port COM7 error!");
}

TEST(ProgrammerPortLowLatency, AskedOfTheDriverOnEachOpeningAndARefusalStillOpens) {
  Pty pty;
  ASSERT_FALSE(pty.slavePath.empty());
  // The real request: a pseudo-terminal has no serial driver behind it and refuses.
  const int own = ::open(pty.slavePath.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(own, 0);
  EXPECT_FALSE(RequestLowLatency(own));
  ::close(own);

  std::vector<std::string> asked;  // the device each request went to
  ProgrammerPort link;
  link.setLowLatencyRequest([&asked](int fd) {
    const char* name = ttyname(fd);
    asked.push_back(name ? name : "");
    return false;
  });
  ASSERT_TRUE(link.open(QString::fromStdString(pty.slavePath), 56000));
  EXPECT_EQ(asked, (std::vector<std::string>{pty.slavePath}));
  EXPECT_TRUE(link.isOpen());
  link.writeByte(0x42);
  EXPECT_EQ(pty.read(1, 1000, false), (Bytes{0x42}));

  // A failed opening asks nothing; each new opening asks again.
  EXPECT_FALSE(link.open("/dev/halvren-no-such-device", 56000));
  EXPECT_FALSE(link.openDenied());
  EXPECT_EQ(asked.size(), 1u);
  ASSERT_TRUE(link.open(QString::fromStdString(pty.slavePath), 1200));
  EXPECT_EQ(asked.size(), 2u);
  link.writeByte(0x43);
  EXPECT_EQ(pty.read(1, 1000, false), (Bytes{0x43}));
}

// QSerialPort reports a device another program holds as PermissionError too; only a
// device the user has no rights on is a permission problem.
TEST(ProgrammerPortPermission, ADeviceInUseIsNoPermissionProblem) {
  Pty pty;
  ASSERT_FALSE(pty.slavePath.empty());
  ProgrammerPort first, second;
  ASSERT_TRUE(first.open(QString::fromStdString(pty.slavePath), 56000));
  QSerialPort other;
  other.setPortName(QString::fromStdString(pty.slavePath));
  ASSERT_FALSE(other.open(QIODevice::ReadWrite));
  EXPECT_EQ(other.error(), QSerialPort::PermissionError);
  EXPECT_FALSE(OpenRefusedForPermission(QString::fromStdString(pty.slavePath), other.error()));
  EXPECT_FALSE(second.open(QString::fromStdString(pty.slavePath), 56000));
  EXPECT_FALSE(second.openDenied());

  // Neither a device everyone may open nor a file that is no device at all, even one
  // without rights for anyone (the folders of a test's port map).
  EXPECT_FALSE(OpenRefusedForPermission("/dev/null", QSerialPort::PermissionError));
  const std::string locked = ::testing::TempDir() + "halvren-no-rights-" + std::to_string(getpid());
  const int fd = ::open(locked.c_str(), O_CREAT | O_WRONLY, 0);
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_FALSE(OpenRefusedForPermission(QString::fromStdString(locked), QSerialPort::PermissionError));
  EXPECT_FALSE(OpenRefusedForPermission("/", QSerialPort::PermissionError));
  ::unlink(locked.c_str());
}

// A port without an engine: no yield runs the event loop between the failure and the
// new opening, so the failed port's close is still waiting when the new one opens.
TEST(ProgrammerPortReopen, APortOpenedAgainBeforeTheFailedOneIsClosedStaysOpen) {
  Pty first;
  Pty second;
  ASSERT_FALSE(first.slavePath.empty());
  ASSERT_FALSE(second.slavePath.empty());
  ProgrammerPort link;
  ASSERT_TRUE(link.open(QString::fromStdString(first.slavePath), 56000));
  ::close(first.master);
  first.master = -1;
  link.writeByte(kRequestPowerOff);
  ASSERT_FALSE(link.isOpen());
  ASSERT_TRUE(link.open(QString::fromStdString(second.slavePath), 56000));
  runFor(100);
  EXPECT_TRUE(link.isOpen());
  link.writeByte(0x42);
  EXPECT_EQ(second.read(1, 1000), Bytes{0x42});
}

TEST_F(ProgrammerPortTest, BytesWaitWhileTheNotificationIsOffAndArriveLater) {
  useScript("begin,temp=s01,end");
  pty.write({1, 2, 3});  // stray input from before the run is thrown away
  runFor(100);
  engine.StartProgramAll();
  EXPECT_EQ(pty.read(1, 1000), (Bytes{101}));

  link.setReceiveNotification(false);  // as inside a step
  pty.write({0});
  runFor(200);
  EXPECT_EQ(engine.state().programCounter, 2);  // held, not delivered
  EXPECT_TRUE(pty.read(1, 50).empty());

  link.setReceiveNotification(true);
  EXPECT_EQ(pty.read(2, 1000), (Bytes{104, 1}));
  pty.write({0});
  EXPECT_EQ(pty.read(1, 1000), (Bytes{106}));
  pty.write({0xCD, 0xAB, 0x00});
  EXPECT_EQ(pty.read(1, 1000), (Bytes{103}));
  pty.write({0});
  ASSERT_TRUE(waitUntilIdle(2000));
  EXPECT_EQ(engine.state().tempWord, 0xABCD);
  EXPECT_EQ(host.status.rfind("Chip programmed. ", 0), 0u);
  EXPECT_FALSE(host.locked);
}

TEST_F(ProgrammerPortTest, ExchangeExampleByteForByte) {
  useScript("begin,s12-flash,temp=s34,end");
  buffer.flash[0] = 0x3FFF;
  ScriptedPeer peer(pty, -1, false, {0x0BEE});
  engine.StartProgramAll();
  ASSERT_TRUE(waitUntilIdle(5000));
  peer.stop();
  EXPECT_EQ(peer.received, (Bytes{101, 104, 0x12, 105, 255, 63, 104, 0x34, 106, 103}));
  EXPECT_EQ(engine.state().tempWord, 0x0BEE);
  EXPECT_EQ(host.status.rfind("Chip programmed. ", 0), 0u);
  EXPECT_FALSE(host.locked);
}

TEST_F(ProgrammerPortTest, WholeLoopRunsToCompletion) {
  useScript("begin,setflashloop,s02-flash,ifpage,s08,w1,endifpage,s06,loop,end");
  for (int i = 0; i < buffer.flashSize; ++i) buffer.flash[static_cast<std::size_t>(i)] = i;
  ScriptedPeer peer(pty, -1, false);
  engine.StartProgramAll();
  ASSERT_TRUE(waitUntilIdle(20000));
  peer.stop();
  int words = 0;
  for (std::size_t i = 0; i + 2 < peer.received.size(); ++i)
    if (peer.received[i] == kRequestWord && peer.received[i - 2] == kRequestCommand && peer.received[i - 1] == 2) {
      EXPECT_EQ(peer.received[i + 1], words);
      ++words;
    }
  EXPECT_EQ(words, 64);
  EXPECT_EQ(host.status.rfind("Chip programmed. ", 0), 0u);
}

// Answers that come at once are read where they are awaited, from answer to answer, but
// the event loop itself still comes round while the run goes on: a nested loop that was
// told to end ends.
TEST_F(ProgrammerPortTest, ARunOfQuickAnswersHandsTheEventLoopBackWhileItGoesOn) {
  useScript("begin,setflashloop,s02-flash,w5,s06,loop,end");  // at least 320 ms of waits
  ScriptedPeer peer(pty, -1, false);
  engine.StartProgramAll();
  QEventLoop loop;
  QTimer::singleShot(20, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_TRUE(engine.running()) << "the loop ended only with the run: " << host.status;
  ASSERT_TRUE(waitUntilIdle(20000));
  peer.stop();
  EXPECT_EQ(host.status.rfind("Chip programmed. ", 0), 0u) << host.status;
}

TEST_F(ProgrammerPortTest, SilentPeerEndsTheRunByTheReplyTimeout) {
  useScript("begin,s02-flash,end");
  ScriptedPeer peer(pty, 2, false);  // answers 101 and the command, not the word
  QElapsedTimer t;
  t.start();
  engine.StartProgramAll();
  ASSERT_TRUE(waitUntilIdle(kReplyTimeoutMs + 3000));
  EXPECT_GE(t.elapsed(), kReplyTimeoutMs - 100);
  EXPECT_TRUE(runUntil([&] { return peer.receivedCount >= 7; }, 2000));
  peer.stop();
  EXPECT_EQ(peer.received, (Bytes{101, 104, 2, 105, 255, 63, 103}));
  EXPECT_EQ(host.status, "The programmer on serial port COM7 did not answer. Program All aborted.");
  EXPECT_FALSE(host.locked);
  EXPECT_TRUE(link.isOpen());
  EXPECT_TRUE(port.PortReady);
}

TEST_F(ProgrammerPortTest, ScriptWaitsLongerThanTheTimeoutTogetherDoNotCount) {
  useScript("begin,w1000,w1000,w1000,w300,end");
  ScriptedPeer peer(pty, -1, false);
  engine.StartEraseAll();
  ASSERT_TRUE(waitUntilIdle(8000));
  peer.stop();
  EXPECT_EQ(host.status.rfind("Chip erased. 3.", 0), 0u) << host.status;
  EXPECT_EQ(peer.received, (Bytes{101, 100, 100, 100, 100, 103}));
}

// The timeout counts from the last request, not from the first of the run.
TEST_F(ProgrammerPortTest, SlowAnswersEachWithinTheTimeoutTogetherDoNotCount) {
  useScript("begin,w1,w1,w1,end");
  const int delayMs = kReplyTimeoutMs * 2 / 5;
  ScriptedPeer peer(pty, -1, false, {}, delayMs);
  QElapsedTimer t;
  t.start();
  engine.StartEraseAll();
  ASSERT_TRUE(waitUntilIdle(5 * delayMs + 5000));
  EXPECT_GE(t.elapsed(), 5 * delayMs);
  peer.stop();
  EXPECT_EQ(host.status.rfind("Chip erased. ", 0), 0u) << host.status;
  EXPECT_EQ(peer.received, (Bytes{101, 100, 100, 100, 103}));
}

TEST_F(ProgrammerPortTest, VanishingPeerEndsTheRunAndTheCpuStaysQuiet) {
  useScript("begin,setflashloop,s02-flash,s06,loop,end");
  ScriptedPeer peer(pty, 5, true);
  engine.StartProgramAll();
  ASSERT_TRUE(waitUntilIdle(kReplyTimeoutMs - 500));  // the port error, not the timer, ends it
  EXPECT_EQ(host.status, "Serial port COM7 error! Program All aborted.");
  EXPECT_FALSE(host.locked);
  EXPECT_FALSE(port.PortReady);
  EXPECT_FALSE(link.isOpen());
  runFor(100);
  const double before = cpuSeconds();
  runFor(1000);
  EXPECT_LT(cpuSeconds() - before, 0.25);  // no storm of error signals
  engine.StartProgramAll();
  EXPECT_EQ(host.status, "Serial port 7 error!");
  peer.stop();
}

}  // namespace
}  // namespace halvren::test
