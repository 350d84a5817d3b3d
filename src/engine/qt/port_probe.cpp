// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/qt/port_probe.h"

#include <QSerialPort>
#include <QString>

#include "engine/qt/port_info_qt.h"
#include "platform/port_map.h"

namespace halvren {

ProbeOutcome ProbePortOutcome(SettingsStore& settings, std::int32_t comNumber) {
  const std::string path = ComDevicePath(settings, comNumber);
  // A COM number with no mapped device path counts as Failed, never Denied.
  if (path.empty()) return ProbeOutcome::Failed;
  QSerialPort port;
  port.setPortName(QString::fromStdString(path));
  if (!port.setBaudRate(9600)) return ProbeOutcome::Failed;
  if (!port.open(QIODevice::ReadWrite))
    return OpenRefusedForPermission(QString::fromStdString(path), port.error()) ? ProbeOutcome::Denied : ProbeOutcome::Failed;
  // The && chain stops at the first setting the port refuses, leaving the later ones untried.
  const bool settingsTaken = port.setParity(QSerialPort::NoParity) && port.setDataBits(QSerialPort::Data8) &&
                             port.setStopBits(QSerialPort::OneStop);
  port.close();
  // The error state is read after close, so a failure raised while closing also makes the probe
  // Failed.
  return settingsTaken && port.error() == QSerialPort::NoError ? ProbeOutcome::Opened : ProbeOutcome::Failed;
}

int ProbePort(SettingsStore& settings, std::int32_t comNumber) {
  return ProbePortOutcome(settings, comNumber) == ProbeOutcome::Opened ? 1 : 0;
}

PortScan ScanPorts(SettingsStore& settings) {
  PortScan scan;
  for (std::int32_t n = kFirstPortNumber; n <= kLastPortNumber; ++n) {
    const ProbeOutcome outcome = ProbePortOutcome(settings, n);
    // A denied port is recorded here but, not having opened, is left out of Available and
    // PortList.
    if (outcome == ProbeOutcome::Denied) scan.Denied.push_back(n);
    if (outcome != ProbeOutcome::Opened) continue;
    scan.Available.push_back(n);
    // The CR LF goes only between lines, never after the last.
    if (!scan.PortList.empty()) scan.PortList += "\r\n";
    scan.PortList += "- Serial port COM" + std::to_string(n) + " available";
    // Ports are probed in ascending order, so the last assignment is the highest; with none opened
    // the default of 2 stays.
    scan.LastAvailablePort = n;
  }
  return scan;
}

}  // namespace halvren
