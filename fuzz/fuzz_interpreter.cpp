// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: any algorithm script against any stream of answer bytes, for each chip
// operation, over buffers of ordinary and degenerate sizes. A run must end (completed
// or abandoned) or wait for the next byte with the receive notification on; a reply
// timeout must then end it with the controls unlocked. Nothing may touch memory outside
// the buffer (ASan) or loop inside a step (libFuzzer's -timeout).
//
// Input: four control bytes, the script text, a NUL byte, then the answer bytes.
//   [0] operation (mod 5)
//   [1] bits 0-1 voltage sequence (0, 1, 2, 7), bits 2-3 EEPROM size, bits 4-6 FLASH
//       size, bit 7 fill the buffer with data instead of the erased values
//   [2] page size (signed)
//   [3] bits 0-1 what happens at one window yield (nothing, the port fails, a click on
//       Test Vpp, a click on another operation), bits 2-6 at which yield, bit 7 the
//       configuration words' erased values unusable (-1)
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "buffer/memory_buffer.h"
#include "devices/active_model.h"
#include "engine/engine.h"
#include "null_ui_host.h"

namespace {

using halvren::Engine;

void fail(const char* what) {
  std::fprintf(stderr, "interpreter invariant broken: %s\n", what);
  std::abort();
}

class CountingLink : public halvren::ByteLink {
 public:
  void writeByte(std::uint8_t) override { ++written; }
  void setReceiveNotification(bool on) override { notificationOn = on; }
  void discardPending() override {}
  long written = 0;
  bool notificationOn = false;
};

class InstantClock : public halvren::Clock {
 public:
  double nowSeconds() override { return now; }
  void sleepMs(int milliseconds) override { now += milliseconds / 1000.0; }
  double now = 100.0;
};

class RunListener : public halvren::EngineListener {
 public:
  void awaitingAnswer() override {}
  void runEnded() override { ++ended; }
  int ended = 0;
};

// The window: keeps the lock state and, at one chosen yield, does what a user or a
// failing port could do while a step services the event loop.
class EventHost : public halvren::fuzz::NullUiHost {
 public:
  enum Event { kNothing, kPortFails, kClickTestVpp, kClickOperation };

  void disable() override { locked = true; }
  void enable() override { locked = false; }
  void endApplication() override { ended = true; }
  halvren::MessageAnswer ShowMessage(const std::string& text, halvren::MessageKind kind) override {
    ++messages;
    return NullUiHost::ShowMessage(text, kind);
  }
  void yieldToEventLoop() override {
    if (engine == nullptr || ++yields != eventAtYield) return;
    switch (event) {
      case kPortFails: engine->OnLinkFailure(); break;
      case kClickTestVpp: engine->ToggleVppTest(); break;
      case kClickOperation:
        if (!locked) {  // the buttons only work while unlocked
          const int endedBefore = listener->ended;
          const bool wasRunning = engine->running();
          engine->StartEraseAll();
          // A click while a run is ending is taken up once the engine call returns, and
          // then starts (or is refused) like any other.
          if (!wasRunning && (engine->running() || listener->ended != endedBefore || engine->busy())) ++clickedRuns;
        }
        break;
      default: break;
    }
  }

  Engine* engine = nullptr;
  RunListener* listener = nullptr;
  int clickedRuns = 0;  // runs the click started
  int messages = 0;     // message boxes shown
  Event event = kNothing;
  long eventAtYield = 0;
  long yields = 0;
  bool locked = false;
  bool ended = false;
};

void startOperation(Engine& engine, int operation) {
  switch (operation % 5) {
    case 0: engine.StartProgramAll(); break;
    case 1: engine.StartReadAll(); break;
    case 2: engine.StartEraseAll(); break;
    case 3: engine.StartBlankCheck(); break;
    default: engine.StartVerify(); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  static constexpr std::int32_t kFlashSizes[] = {8, 64, 1, 0, -1, 100, 2048, 3};
  static constexpr std::int32_t kEepromSizes[] = {4, 0, 256, -3};
  static constexpr std::int32_t kVoltages[] = {1, 2, 0, 7};
  const std::uint8_t operation = data[0];
  const std::uint8_t shape = data[1];
  const auto pageSize = static_cast<std::int8_t>(data[2]);
  const std::uint8_t events = data[3];
  const std::string_view rest(reinterpret_cast<const char*>(data + 4), size - 4);
  const std::size_t split = rest.find('\0');
  const std::string_view script = rest.substr(0, split);
  const std::string_view answers = split == std::string_view::npos ? std::string_view() : rest.substr(split + 1);

  halvren::MemoryBuffer buffer;
  buffer.flashSize = kFlashSizes[(shape >> 4) & 7];
  buffer.eepromSize = kEepromSizes[(shape >> 2) & 3];
  buffer.configErased = (events & 0x80) ? std::array<std::int32_t, 4>{0, -1, -1, -1}
                                        : std::array<std::int32_t, 4>{0, 0x3FFF, 0x3FFF, 0x3FFF};
  halvren::resetBuffer(buffer);
  if (shape & 0x80) {
    for (std::size_t i = 0; i < buffer.flash.size(); i += 3) buffer.flash[i] = static_cast<std::int32_t>(i * 37 % 0x4000);
    for (std::size_t i = 0; i < buffer.eeprom.size(); i += 2) buffer.eeprom[i] = static_cast<std::int32_t>(i % 256);
  }
  const std::size_t flashCells = buffer.flash.size();
  const std::size_t eepromCells = buffer.eeprom.size();

  halvren::ActiveModel model;
  model.voltageSequence = kVoltages[shape & 3];
  model.pageSize = pageSize;
  model.programmingTime = 5;
  const halvren::InstructionList list = halvren::SplitInstructions(script);
  model.programInstructions = model.readInstructions = model.eraseInstructions = model.blankCheckInstructions =
      model.verifyInstructions = list;

  halvren::PortState port;
  port.PortNumber = 3;
  port.PortReady = true;
  EventHost host;
  CountingLink link;
  InstantClock clock;
  RunListener listener;
  Engine engine(buffer, model, port, host, link, clock);
  engine.setListener(&listener);
  engine.ResetToIdle();
  host.engine = &engine;
  host.listener = &listener;
  host.event = static_cast<EventHost::Event>(events & 3);
  host.eventAtYield = ((events >> 2) & 0x1F) + 1;

  // Up to three runs share the answer stream, as operations follow one another.
  std::size_t next = 0;
  int started = 0;
  for (int run = 0; run < 3 && !host.ended; ++run) {
    if (engine.state().vppTestOn) break;  // operations wait until Test Vpp is off
    const int endedBefore = listener.ended;
    const int messagesBefore = host.messages;
    startOperation(engine, operation + run);
    if (!engine.running() && listener.ended == endedBefore) {
      // Only a script refused with a message before its first byte, a port that failed,
      // or Test Vpp clicked while the starter serviced the window stops a run before its
      // first step; Test Vpp then holds the lock.
      const bool vpp = engine.state().vppTestOn;
      const bool refused = host.messages != messagesBefore;
      if (port.PortReady && !vpp && !refused) fail("an operation neither ran nor was refused");
      if (host.locked && !vpp) fail("the controls stay locked after a refused start");
      break;
    }
    ++started;
    while (engine.running() && next < answers.size()) {
      if (!engine.awaitingAnswer() || !link.notificationOn) fail("a run waits with the receive notification off");
      const long before = link.written;
      const auto byte = static_cast<std::uint8_t>(answers[next++]);
      engine.OnReceive(std::span<const std::uint8_t>(&byte, 1));
      // The most one step sends: a data word (3 bytes) and a power-off on abandonment,
      // plus the requests of an operation clicked during it.
      if (link.written - before > 8) fail("one step sent more than a request");
    }
    if (engine.running()) {
      if (!engine.awaitingAnswer() || !link.notificationOn) fail("a run waits with the receive notification off");
      engine.OnReplyTimeout();
      // Unlocked by the abandonment, the click may have started another run.
      if (engine.running() && host.clickedRuns > 0) engine.OnReplyTimeout();
      if (engine.running()) fail("the reply timeout did not end the run");
    }
    if (listener.ended != started + host.clickedRuns) fail("a run did not report its end exactly once");
    if (!host.ended && host.locked && !engine.state().vppTestOn) fail("the controls stay locked after the run");
    if (engine.state().vppTestOn && !host.locked) fail("Test Vpp is on with the controls unlocked");
    if (link.notificationOn) fail("the receive notification stays on after the run");
    if (buffer.flash.size() != flashCells || buffer.eeprom.size() != eepromCells) fail("the buffer changed its size");
    if (!port.PortReady) break;
  }
  return 0;
}
