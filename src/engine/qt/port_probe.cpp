#include "engine/qt/port_probe.h"

#include <QSerialPort>
#include <QString>

#include "platform/port_map.h"

namespace halvren {

int ProbePort(SettingsStore& settings, std::int32_t comNumber) {
  const std::string path = ComDevicePath(settings, comNumber);
  if (path.empty()) return 0;
  QSerialPort port;
  port.setPortName(QString::fromStdString(path));
  if (!port.setBaudRate(9600) || !port.open(QIODevice::ReadWrite)) return 0;
  const bool settingsTaken = port.setParity(QSerialPort::NoParity) && port.setDataBits(QSerialPort::Data8) &&
                             port.setStopBits(QSerialPort::OneStop);
  port.close();
  return settingsTaken && port.error() == QSerialPort::NoError ? 1 : 0;
}

PortScan ScanPorts(SettingsStore& settings) {
  PortScan scan;
  for (std::int32_t n = kFirstPortNumber; n <= kLastPortNumber; ++n) {
    if (ProbePort(settings, n) != 1) continue;
    if (!scan.PortList.empty()) scan.PortList += "\r\n";
    scan.PortList += "- Serial port COM" + std::to_string(n) + " available";
    scan.LastAvailablePort = n;
  }
  return scan;
}

}  // namespace halvren
