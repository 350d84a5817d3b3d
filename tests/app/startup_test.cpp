// SPDX-License-Identifier: GPL-3.0-or-later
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

// exitCode stays -1 when the probe could not be copied, did not finish within 20 seconds or
// crashed; lines and errors are then empty as well.
struct ProbeRun {
  QStringList lines;  // standard output
  QString errors;     // standard error
  int exitCode = -1;
};

// Runs the probe copied into `folder`.
ProbeRun runProbeFrom(const QString& folder) {
  ProbeRun run;
  const QString probe = folder + QStringLiteral("/instance_probe");
  // The copy is made only when the folder holds none yet, so later runs in the same folder reuse
  // it; a failed copy returns the -1 run unstarted.
  if (!QFile::exists(probe) && !QFile::copy(QStringLiteral(HALVREN_INSTANCE_PROBE_PATH), probe)) return run;
  QProcess process;
  process.start(probe, {QStringLiteral("folder")});
  if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit) return run;
  // SkipEmptyParts drops the empty piece after the final newline, so two printed lines give
  // exactly two entries.
  run.lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  run.errors = QString::fromUtf8(process.readAllStandardError());
  run.exitCode = process.exitCode();
  return run;
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // ASSERT_TRUE in a void helper returns only from writeFile, so the calling test goes on and
  // fails on its own later checks.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

TEST(ProgramFolder, KeepsTheCaseOfTheFolderAndFindsTheDeviceFile) {
  QTemporaryDir root;
  // A space and mixed case in both levels check that the probe reports the folder exactly as
  // written; mkpath creates both levels.
  const QString folder = root.filePath(QStringLiteral("Mixed Case/Halvren PROBE"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString deviceFile = folder + QStringLiteral("/halvrendevices.txt");

  // No device file: the path looked for and the reason on standard error, exit code 1.
  ProbeRun run = runProbeFrom(folder);
  ASSERT_EQ(run.lines.size(), 2) << run.lines.join('|').toStdString();
  // The first output line is the folder with a trailing slash, compared case for case.
  EXPECT_EQ(run.lines[0].toStdString(), (folder + "/").toStdString());
  EXPECT_EQ(run.lines[1].toStdString(), ("unreadable " + deviceFile).toStdString());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.errors.contains(deviceFile)) << run.errors.toStdString();
  EXPECT_TRUE(run.errors.contains(QStringLiteral("No such file or directory"))) << run.errors.toStdString();

  // Only comments: nothing to program with, said on standard error, exit code 1.
  writeFile(deviceFile, "; nothing here\r\n");
  run = runProbeFrom(folder);
  ASSERT_EQ(run.lines.size(), 2);
  EXPECT_EQ(run.lines[1].toStdString(), "no models");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.errors.contains(deviceFile + QStringLiteral(" holds no model."))) << run.errors.toStdString();

  // Two model lines give "loaded 2" and exit code 0, the only case here that succeeds.
  writeFile(deviceFile, "model: PIC16F1827\r\nmodel: PIC16F1847\r\n");
  run = runProbeFrom(folder);
  ASSERT_EQ(run.lines.size(), 2) << run.lines.join('|').toStdString();
  EXPECT_EQ(run.lines[1].toStdString(), "loaded 2");
  EXPECT_EQ(run.exitCode, 0);
}

// Answers every message box that opens and records what it said.
class MessageBoxWatcher {
 public:
  MessageBoxWatcher() {
    // Each timer tick checks the active modal widget; a modal box runs its own event loop, so the
    // timer still fires while it is open, and done(Ok) closes it.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        titles.push_back(box->windowTitle());
        texts.push_back(box->text());
        icons.push_back(box->icon());
        box->done(QMessageBox::Ok);
      }
    });
    // Polling every 10 ms; ticks with no modal box open do nothing.
    timer_.start(10);
  }
  QStringList titles, texts;
  QList<QMessageBox::Icon> icons;

 private:
  // The timer belongs to the watcher, so it stops when the watcher is destroyed and each test
  // records only its own boxes.
  QTimer timer_;
};

TEST(DeviceFileFailure, UnreadableFileIsReportedInADialogAndOnStandardError) {
  MessageBoxWatcher watcher;
  std::ostringstream errors;
  DeviceFileResult result;
  result.status = DeviceFileStatus::Unreadable;
  result.path = "/opt/Halvren/halvrendevices.txt";
  result.reason = "No such file or directory";
  // The box has already been recorded when this returns, because it ran modally inside the call.
  EXPECT_EQ(ReportDeviceFileFailure(result, errors), 1);

  ASSERT_EQ(watcher.texts.size(), 1);
  EXPECT_EQ(watcher.titles[0].toStdString(), "Tarvane Halvren");
  EXPECT_EQ(watcher.icons[0], QMessageBox::Critical);
  EXPECT_TRUE(watcher.texts[0].contains("/opt/Halvren/halvrendevices.txt"));
  EXPECT_TRUE(watcher.texts[0].contains("No such file or directory"));
  EXPECT_NE(errors.str().find("/opt/Halvren/halvrendevices.txt"), std::string::npos);
  EXPECT_NE(errors.str().find("No such file or directory"), std::string::npos);
}

// A load of the device file in /opt/halvren that ended with `status`.
DeviceFileResult ResultOf(DeviceFileStatus status) {
  DeviceFileResult result;
  // reason is left empty; only the path and status matter to these tests.
  result.path = "/opt/halvren/halvrendevices.txt";
  result.status = status;
  return result;
}

TEST(DeviceFileFailure, NoModelsIsReportedAndEndsWithExitCodeOne) {
  MessageBoxWatcher watcher;
  std::ostringstream errors;
  const DeviceFileResult result = ResultOf(DeviceFileStatus::NoModels);
  EXPECT_EQ(ReportDeviceFileFailure(result, errors), 1);
  ASSERT_EQ(watcher.texts.size(), 1);
  EXPECT_EQ(watcher.icons[0], QMessageBox::Critical);
  EXPECT_EQ(watcher.texts[0].toStdString(), "The device file /opt/halvren/halvrendevices.txt holds no model.");
  EXPECT_NE(errors.str().find("/opt/halvren/halvrendevices.txt holds no model."), std::string::npos) << errors.str();
}

TEST(DeviceFileFailure, ALoadedFileGoesOnWithoutAWord) {
  MessageBoxWatcher watcher;
  std::ostringstream errors;
  const DeviceFileResult result = ResultOf(DeviceFileStatus::Loaded);
  // Loaded yields std::nullopt, meaning no exit code and the program goes on.
  EXPECT_EQ(ReportDeviceFileFailure(result, errors), std::nullopt);
  // Running pending events gives the timer a chance to catch any box opened later, so an empty
  // list truly means no box.
  QApplication::processEvents();
  EXPECT_TRUE(watcher.texts.isEmpty());
  EXPECT_EQ(errors.str(), "");
}

}  // namespace
}  // namespace halvren
