#include "app/startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <sstream>

#include <gtest/gtest.h>

namespace halvren {
namespace {

// Runs the probe copied into `folder` and gives the lines it printed.
QStringList runProbeFrom(const QString& folder) {
  const QString probe = folder + QStringLiteral("/instance_probe");
  if (!QFile::exists(probe) && !QFile::copy(QStringLiteral(HALVREN_INSTANCE_PROBE_PATH), probe)) return {};
  QProcess process;
  process.start(probe, {QStringLiteral("folder")});
  if (!process.waitForFinished(20000)) return {};
  return QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

TEST(ProgramFolder, KeepsTheCaseOfTheFolderAndFindsTheDeviceFile) {
  QTemporaryDir root;
  const QString folder = root.filePath(QStringLiteral("Mixed Case/Halvren PROBE"));
  ASSERT_TRUE(QDir().mkpath(folder));

  QStringList lines = runProbeFrom(folder);
  ASSERT_EQ(lines.size(), 2) << lines.join('|').toStdString();
  EXPECT_EQ(lines[0].toStdString(), (folder + "/").toStdString());
  EXPECT_EQ(lines[1].toStdString(), ("unreadable " + folder + "/halvrendevices.txt").toStdString());

  QFile devices(folder + QStringLiteral("/halvrendevices.txt"));
  ASSERT_TRUE(devices.open(QIODevice::WriteOnly));
  devices.write("model: PIC16F1827\r\nmodel: PIC16F1847\r\n");
  devices.close();
  lines = runProbeFrom(folder);
  ASSERT_EQ(lines.size(), 2) << lines.join('|').toStdString();
  EXPECT_EQ(lines[1].toStdString(), "loaded 2");
}

// Answers every message box that opens and records what it said.
class MessageBoxWatcher {
 public:
  MessageBoxWatcher() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        titles.push_back(box->windowTitle());
        texts.push_back(box->text());
        icons.push_back(box->icon());
        box->done(QMessageBox::Ok);
      }
    });
    timer_.start(10);
  }
  QStringList titles, texts;
  QList<QMessageBox::Icon> icons;

 private:
  QTimer timer_;
};

TEST(DeviceFileFailure, UnreadableFileIsReportedInADialogAndOnStandardError) {
  MessageBoxWatcher watcher;
  std::ostringstream errors;
  DeviceFileResult result;
  result.status = DeviceFileStatus::Unreadable;
  result.path = "/opt/Halvren/halvrendevices.txt";
  result.reason = "No such file or directory";
  EXPECT_EQ(ReportDeviceFileFailure(result, errors), 1);

  ASSERT_EQ(watcher.texts.size(), 1);
  EXPECT_EQ(watcher.titles[0].toStdString(), "Tarvane Halvren");
  EXPECT_EQ(watcher.icons[0], QMessageBox::Critical);
  EXPECT_TRUE(watcher.texts[0].contains("/opt/Halvren/halvrendevices.txt"));
  EXPECT_TRUE(watcher.texts[0].contains("No such file or directory"));
  EXPECT_NE(errors.str().find("/opt/Halvren/halvrendevices.txt"), std::string::npos);
  EXPECT_NE(errors.str().find("No such file or directory"), std::string::npos);
}

TEST(DeviceFileFailure, NoModelsEndsSilentlyAndALoadedFileGoesOn) {
  MessageBoxWatcher watcher;
  std::ostringstream errors;
  DeviceFileResult result;
  result.path = "/opt/halvren/halvrendevices.txt";
  result.status = DeviceFileStatus::NoModels;
  EXPECT_EQ(ReportDeviceFileFailure(result, errors), 0);
  result.status = DeviceFileStatus::Loaded;
  EXPECT_EQ(ReportDeviceFileFailure(result, errors), std::nullopt);
  QApplication::processEvents();
  EXPECT_TRUE(watcher.texts.isEmpty());
  EXPECT_EQ(errors.str(), "");
}

}  // namespace
}  // namespace halvren
