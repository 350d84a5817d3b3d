#include "platform/qt/program_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include "platform/app_identity.h"

namespace halvren {

std::string ProgramFolder() {
  QString folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
  if (!folder.endsWith(QDir::separator())) folder += QDir::separator();
  return folder.toStdString();
}

std::string DeviceFileFailureText(const DeviceFileResult& result) {
  return "The device file " + result.path + " cannot be read: " + result.reason + ".\n" + kAppTitle +
         " needs it beside the program and cannot start without it.";
}

}  // namespace halvren
