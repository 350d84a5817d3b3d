#include "app/startup.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <ostream>

namespace halvren {

std::optional<int> ReportDeviceFileFailure(const DeviceFileResult& result, std::ostream& errors) {
  switch (result.status) {
    case DeviceFileStatus::Loaded:
      return std::nullopt;
    case DeviceFileStatus::NoModels:
      return 0;
    case DeviceFileStatus::Unreadable:
      break;
  }
  const std::string text = DeviceFileFailureText(result);
  errors << kAppTitle << ": " << text << std::endl;
  // A dialog needs a widget application; a console-only caller has the error stream.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    QMessageBox::critical(nullptr, QString::fromUtf8(kAppTitle), QString::fromStdString(text));
  }
  return 1;
}

}  // namespace halvren
