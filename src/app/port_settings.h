#pragma once
// The programmer's serial port: which COM ports open at start-up, opening the port with
// the remembered number and baud rate, the three Options commands that change port,
// baud rate and programming time, and the pinout text of the Help menu.
#include <cstdint>
#include <string>

#include "devices/active_model.h"
#include "platform/port_state.h"
#include "platform/settings_store.h"
#include "platform/ui_host.h"

namespace halvren {

inline constexpr char kPortNumberSetting[] = "Serial Port Number";
inline constexpr char kBaudRateSetting[] = "Serial Port Baud Rate";
inline constexpr char kDefaultBaudText[] = "56000";
// The COM numbers the program scans and accepts.
inline constexpr std::int32_t kFirstPortNumber = 1;
inline constexpr std::int32_t kLastPortNumber = 16;

// The port the programmer link talks through, as these commands open and close it.
class ProgrammerPortControl {
 public:
  virtual ~ProgrammerPortControl() = default;
  // Opens the device at `baud`, no parity, 8 data bits, 1 stop bit; false on failure.
  virtual bool openPort(const std::string& devicePath, std::int32_t baud) = 0;
  // Closes the port when it is open; a failure is of no consequence.
  virtual void closePort() = 0;
};

// What the start-up scan found.
struct PortScan {
  // "- Serial port COMn available" a line, ascending, CR LF between lines.
  std::string PortList;
  // Highest openable COM number; 2 when none opened.
  std::int32_t LastAvailablePort = 2;
};

// The device a COM number means for this user: the "COMn Device" setting when it holds
// a path, otherwise the platform's default device for that number.
std::string ComDevicePath(SettingsStore& settings, std::int32_t comNumber);

// 1 when COM n opens at 9600 baud and closes again, 0 otherwise. Shows nothing.
int ProbePort(SettingsStore& settings, std::int32_t comNumber);

// Probes COM1 to COM16 in order.
PortScan ScanPorts(SettingsStore& settings);

// The Help menu's "Serial Port Pinout" text.
std::string SerialPortPinoutText();

class SerialPortSettings {
 public:
  SerialPortSettings(SettingsStore& settings, PortState& port, ProgrammerPortControl& control, UiHost& host)
      : settings_(settings), port_(port), control_(control), host_(host) {}

  void setScan(const PortScan& scan) { scan_ = scan; }
  const PortScan& scan() const { return scan_; }

  // Opens COM "Serial Port Number" at "Serial Port Baud Rate" and reports the outcome
  // in the status line.
  void OpenProgrammerPort();

  // Options menu: "Change Serial Port Number", "Change Baud Rate".
  void changePortNumber();
  void changeBaudRate();

 private:
  SettingsStore& settings_;
  PortState& port_;
  ProgrammerPortControl& control_;
  UiHost& host_;
  PortScan scan_;
};

// Options menu: "Change Default Programming Time"; lasts until the next activation.
void ChangeProgrammingTime(UiHost& host, ActiveModel& model);

}  // namespace halvren
