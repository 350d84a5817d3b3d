// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <ostream>

namespace halvren {

std::optional<int> ReportDeviceFileFailure(const DeviceFileResult& result, std::ostream& errors) {
  std::string text;
  switch (result.status) {
    case DeviceFileStatus::Loaded:
      return std::nullopt;
    case DeviceFileStatus::NoModels:
      // Without a model there is nothing to program: as much a reason not to start as a missing file.
      text = "The device file " + result.path + " holds no model.";
      break;
    case DeviceFileStatus::Unreadable:
      text = DeviceFileFailureText(result);
      break;
  }
  errors << kAppTitle << ": " << text << std::endl;
  // A dialog needs a widget application; a console-only caller has the error stream.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    QMessageBox::critical(nullptr, QString::fromUtf8(kAppTitle), QString::fromStdString(text));
  }
  return 1;
}

}  // namespace halvren
