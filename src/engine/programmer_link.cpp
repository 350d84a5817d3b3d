// SPDX-License-Identifier: GPL-3.0-or-later
// The requests of the wire protocol, the receive handler and the Test Vpp switch.
#include "engine/engine.h"
#include "platform/wire_protocol.h"

namespace halvren {

void Engine::countExchange() {
  // The Test Vpp switch and a run's closing power-off are no part of a run's progress.
  if (!running()) return;
  runProgress_.exchanged();
  reportProgress();
}

void Engine::SendNext() {
  countExchange();
  link_.writeByte(kRequestNext);
  host_.yieldToEventLoop();
}

void Engine::SendPowerOn() {
  std::uint8_t request = 0;
  if (model_.voltageSequence == kVddBeforeVpp) request = kRequestPowerOnVddFirst;
  else if (model_.voltageSequence == kVppBeforeVdd) request = kRequestPowerOnVppFirst;
  else return;
  countExchange();
  link_.writeByte(request);
  host_.yieldToEventLoop();
}

void Engine::SendPowerOff() {
  countExchange();
  link_.writeByte(kRequestPowerOff);
  host_.yieldToEventLoop();
}

// A request's bytes go out back to back and the yield follows the last one: a window
// serviced between them would hold the request half sent while the line stands idle,
// where after the last byte it has the whole answer's time on the wire.
void Engine::SendCommand(std::uint8_t code) {
  countExchange();
  link_.writeByte(kRequestCommand);
  link_.writeByte(code);
  host_.yieldToEventLoop();
}

void Engine::SendWord(std::uint16_t word) {
  countExchange();
  link_.writeByte(kRequestWord);
  link_.writeByte(static_cast<std::uint8_t>(word % 256));
  link_.writeByte(static_cast<std::uint8_t>(word / 256));
  host_.yieldToEventLoop();
}

void Engine::RequestWord() {
  countExchange();
  link_.writeByte(kRequestReadWord);
  host_.yieldToEventLoop();
}

void Engine::OnReceive(std::span<const std::uint8_t> bytes) {
  const Entry entry(*this);
  for (const std::uint8_t b : bytes) {
    state_.receivedByte = b;
    Step();
  }
}

void Engine::ToggleVppTest() {
  const Entry entry(*this);
  if (deferWhileEnding([this] { ToggleVppTest(); })) return;
  if (ended_) return;
  // During a run the switch would pause it for good; it waits until the run is over.
  if (running()) {
    host_.setStatus("Test Vpp ignored: " + operationTitle() + " is under way.");
    return;
  }
  if (!state_.vppTestOn && !port_.PortReady) {
    host_.setStatus("Serial port COM" + std::to_string(port_.PortNumber) + " is not open!");
    return;
  }
  if (!state_.vppTestOn) {
    state_.vppTestOn = true;
    host_.disable();
    host_.setStatus("Vpp and Vdd voltages turned ON!");
    SendPowerOn();
  } else {
    state_.vppTestOn = false;
    host_.enable();
    host_.setStatus("Vpp and Vdd voltages turned OFF!");
    SendPowerOff();
  }
}

}  // namespace halvren
