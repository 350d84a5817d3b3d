// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/program_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include "platform/app_identity.h"

namespace halvren {

namespace {

std::string WithSeparator(const QString& path) {
  QString folder = QDir::toNativeSeparators(path);
  if (!folder.endsWith(QDir::separator())) folder += QDir::separator();
  return folder.toStdString();
}

bool HoldsDeviceFile(const std::string& folder) {
  // Anything by that name counts: a folder or an unreadable file in its place is then
  // reported as what it is rather than passed over.
  const QFileInfo entry(QString::fromStdString(folder + kDeviceFileName));
  return entry.exists() || entry.isSymLink();
}

}  // namespace

std::string ProgramFolder() { return WithSeparator(QCoreApplication::applicationDirPath()); }

std::string InstalledDataFolder() {
  return WithSeparator(QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/halvren")));
}

std::string DataFolder() {
  const std::string beside = ProgramFolder();
  if (HoldsDeviceFile(beside)) return beside;
  const std::string installed = InstalledDataFolder();
  return HoldsDeviceFile(installed) ? installed : beside;
}

std::string DeviceFileFailureText(const DeviceFileResult& result) {
  return "The device file " + result.path + " cannot be read: " + result.reason + ".\n" + kAppTitle +
         " needs it beside the program or in " + InstalledDataFolder() + " and cannot start without it.";
}

}  // namespace halvren
