// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/qt/port_info_qt.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QString>
#include <cerrno>

namespace halvren {

PortDescription SystemPortInfoSource::describe(const std::string& devicePath) {
  const QString path = QString::fromStdString(devicePath);
  // canonicalFilePath follows links and is empty for a path that does not exist, which is then
  // compared exactly as given.
  const QString device = QFileInfo(path).canonicalFilePath();
  const QString wanted = device.isEmpty() ? path : device;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    // The first listed port whose system location matches is described, with each text trimmed.
    if (info.systemLocation() != wanted) continue;
    return {info.description().trimmed().toStdString(), info.manufacturer().trimmed().toStdString(),
            info.serialNumber().trimmed().toStdString()};
  }
  return {};
}

bool OpenRefusedForPermission(const QString& devicePath, QSerialPort::SerialPortError error) {
  if (error != QSerialPort::PermissionError) return false;
  const QByteArray path = devicePath.toLocal8Bit();
  struct stat device {};
  // Only an existing character device counts; a missing node or any other file type yields false.
  if (::stat(path.constData(), &device) != 0 || !S_ISCHR(device.st_mode)) return false;
  // errno is read right after access fails, and only EACCES counts as this user's lack of rights.
  return ::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES;
}

}  // namespace halvren
