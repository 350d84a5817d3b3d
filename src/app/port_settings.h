// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The programmer's serial port in the window: opening the port with the remembered
// number and baud rate, the three Options commands that change port,
// baud rate and programming time, and the pinout text of the Help menu.
#include <cstdint>
#include <string>

#include "devices/active_model.h"
#include "engine/qt/port_info_qt.h"
#include "engine/qt/port_probe.h"
#include "platform/port_map.h"
#include "platform/port_names.h"
#include "platform/port_state.h"
#include "platform/settings_store.h"
#include "platform/ui_host.h"

namespace halvren {

// The port the programmer link talks through, as these commands open and close it.
class ProgrammerPortControl {
 public:
  virtual ~ProgrammerPortControl() = default;
  // Opens the device at `baud`, no parity, 8 data bits, 1 stop bit; false on failure.
  virtual bool openPort(const std::string& devicePath, std::int32_t baud) = 0;
  // The last openPort failed because the user may not open the device.
  virtual bool openDenied() const { return false; }
  // Closes the port when it is open; a failure is of no consequence.
  virtual void closePort() = 0;
};

// The Help menu's "Serial Port Pinout" text.
std::string SerialPortPinoutText();

class SerialPortSettings {
 public:
  SerialPortSettings(SettingsStore& settings, PortState& port, ProgrammerPortControl& control, UiHost& host)
      : settings_(settings), port_(port), control_(control), host_(host) {}

  void setScan(const PortScan& scan) { scan_ = scan; }
  const PortScan& scan() const { return scan_; }
  // Where the ports' descriptions come from; the system's list unless a test sets another.
  void setPortInfoSource(PortInfoSource& source) { portInfo_ = &source; }

  // Opens COM "Serial Port Number" at "Serial Port Baud Rate" and reports the outcome
  // in the status line; a device this user may not open also gets a message saying how
  // to fix that.
  void OpenProgrammerPort();

  // Options menu: "Change Serial Port Number", "Change Baud Rate". The port prompt
  // names the device behind each port it lists.
  void changePortNumber();
  void changeBaudRate();

 private:
  // The prompt's fixed text and list of openable ports, then the device behind each of
  // them, then the ports this user may not open and how to fix that.
  std::string portPrompt();

  SettingsStore& settings_;
  PortState& port_;
  ProgrammerPortControl& control_;
  UiHost& host_;
  PortScan scan_;
  SystemPortInfoSource systemPortInfo_;
  PortInfoSource* portInfo_ = &systemPortInfo_;
};

// Options menu: "Change Default Programming Time"; lasts until the next activation.
void ChangeProgrammingTime(UiHost& host, ActiveModel& model);

}  // namespace halvren
