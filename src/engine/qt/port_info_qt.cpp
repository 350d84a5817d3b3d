#include "engine/qt/port_info_qt.h"

#include <QFileInfo>
#include <QSerialPortInfo>
#include <QString>

namespace halvren {

PortDescription SystemPortInfoSource::describe(const std::string& devicePath) {
  const QString path = QString::fromStdString(devicePath);
  const QString device = QFileInfo(path).canonicalFilePath();
  const QString wanted = device.isEmpty() ? path : device;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    if (info.systemLocation() != wanted) continue;
    return {info.description().trimmed().toStdString(), info.manufacturer().trimmed().toStdString(),
            info.serialNumber().trimmed().toStdString()};
  }
  return {};
}

}  // namespace halvren
