// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/port_settings.h"

#include "platform/number_reader.h"

namespace halvren {
namespace {

// The one message every Options command here shows when a typed answer cannot be used.
constexpr char kWrongEntry[] = "Wrong entry!";

}  // namespace

std::string SerialPortPinoutText() {
  return "Serial Port Pinout:\r\n"
         "\r\n"
         "Pin\tSignal\tDirection\r\n"
         "1\tDCD\tInput\r\n"
         "2\tRD\tInput\r\n"
         "3\tTD\tOutput\r\n"
         "4\tDTR\tOutput\r\n"
         "5\tGND\t-\r\n"
         "6\tDSR\tInput\r\n"
         "7\tRTS\tOutput\r\n"
         "8\tCTS\tInput\r\n"
         "9\tRI\tInput\r\n"
         "\r\n"
         "Directions are defined from the viewpoint of the PC.\r\n";
}

// PortNumber and BaudText are checked, and written back when replaced, before any open is tried,
// so the stored settings always hold values the prompts would accept.
void SerialPortSettings::OpenProgrammerPort() {
  port_.PortNumber = settings_.ReadNumberSetting(kPortNumberSetting, scan_.LastAvailablePort);
  // A hand-edited value no prompt would accept counts as missing, so the default is stored
  // instead of an error at every start.
  if (port_.PortNumber < kFirstPortNumber || port_.PortNumber > kLastPortNumber) {
    port_.PortNumber = scan_.LastAvailablePort;
    settings_.WriteNumberSetting(kPortNumberSetting, port_.PortNumber);
  }
  port_.BaudText = settings_.ReadTextSetting(kBaudRateSetting, kDefaultBaudText);
  // A stored baud text whose number is not positive counts as missing and is replaced by the
  // default, which is stored as well.
  if (ReadNumber(port_.BaudText) <= 0) {
    port_.BaudText = kDefaultBaudText;
    settings_.WriteTextSetting(kBaudRateSetting, port_.BaudText);
  }
  // Cleared before the attempt, so each failure path below returns with PortReady false.
  port_.PortReady = false;
  const std::string prefix = "Serial port COM" + std::to_string(port_.PortNumber);
  // An empty path skips openPort and openDenied and ends with the plain error status.
  const std::string path = ComDevicePath(settings_, port_.PortNumber);
  if (!path.empty() && control_.openPort(path, ReadNumber(port_.BaudText))) {
    host_.setStatus(prefix + " ready...");
    port_.PortReady = true;
    return;
  }
  // openDenied describes only the openPort that just failed, so it is asked only after a failure;
  // a permission problem gets both the status line and a message naming the device.
  if (!path.empty() && control_.openDenied()) {
    host_.setStatus(prefix + " error! No permission to open " + path + ".");
    host_.ShowMessage(PortPermissionText(PortNameLine(port_.PortNumber, path, portInfo_->describe(path))),
                      kMessageError);
    return;
  }
  host_.setStatus(prefix + " error!");
}

std::string SerialPortSettings::portPrompt() {
  std::string prompt =
      "Please select programmer serial port number [1-16]:\r\n\r\nThe list of COM ports that can be opened:\r\n" +
      scan_.PortList;
  if (!scan_.Available.empty()) prompt += "\r\n\r\n" + PortNameLines(settings_, *portInfo_, scan_.Available);
  if (!scan_.Denied.empty()) {
    prompt += "\r\n\r\nNo permission to open:\r\n" + PortNameLines(settings_, *portInfo_, scan_.Denied) + "\r\n" +
              kDialoutHint;
  }
  return prompt;
}

void SerialPortSettings::changePortNumber() {
  // The current number is the default answer; an empty answer is taken as a cancel and changes
  // nothing.
  const std::string answer = host_.AskText(portPrompt(), std::to_string(port_.PortNumber));
  if (answer.empty()) return;
  // A result of 0 counts as a rejected entry. The old port is closed and the new number stored
  // before reopening, so the choice is kept even when the new port fails to open.
  if (const int number = TypedComNumber(answer)) {
    control_.closePort();
    port_.PortReady = false;
    port_.PortNumber = number;
    settings_.WriteNumberSetting(kPortNumberSetting, port_.PortNumber);
    OpenProgrammerPort();
    return;
  }
  host_.ShowMessage(kWrongEntry, kMessageError);
}

void SerialPortSettings::changeBaudRate() {
  const std::string answer = host_.AskText("Please select programmer baud rate [1200-56000].", port_.BaudText);
  if (answer.empty()) return;
  // An empty result from TypedBaudText is a rejected entry; otherwise the steps match
  // changePortNumber.
  if (std::string baud = TypedBaudText(answer); !baud.empty()) {
    control_.closePort();
    port_.PortReady = false;
    port_.BaudText = std::move(baud);
    settings_.WriteTextSetting(kBaudRateSetting, port_.BaudText);
    OpenProgrammerPort();
    return;
  }
  host_.ShowMessage(kWrongEntry, kMessageError);
}

void ChangeProgrammingTime(UiHost& host, ActiveModel& model) {
  const std::string answer =
      host.AskText("Enter new programming time in ms [1-30].", std::to_string(model.programmingTime));
  if (answer.empty()) return;
  // Both bounds are inclusive; only model.programmingTime changes and nothing is written to the
  // settings.
  const double x = ReadNumberExact(answer);
  if (x >= kMinProgrammingTimeMs && x <= kMaxProgrammingTimeMs) {
    model.programmingTime = RoundToInt32(x);
    return;
  }
  host.ShowMessage(kWrongEntry, kMessageError);
}

}  // namespace halvren
