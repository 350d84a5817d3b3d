// SPDX-License-Identifier: GPL-3.0-or-later
// The installed programs: cmake --install into a temporary prefix, then the window, the
// command line and the simulator run from there, with no build-tree file beside them.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include "devices/device_table.h"
#include "support/test_paths.h"

namespace halvren {
namespace {

// ended is true only when the process finished within the wait and exited normally, so exitCode
// means something only then; out and errors hold its output decoded as UTF-8.
struct Finished {
  bool ended = false;
  int exitCode = -1;
  QString out;
  QString errors;
};

// An unreadable or missing file gives an empty array rather than an error.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value of `key` in the [Desktop Entry] group of a .desktop file.
QString DesktopValue(const QByteArray& entry, const QString& key) {
  // Scans every line of the file, trimmed, and returns what follows the first one that starts with
  // the key and '='; the result is empty when no line does.
  for (const QByteArray& line : entry.split('\n')) {
    const QString text = QString::fromUtf8(line).trimmed();
    if (text.startsWith(key + QLatin1Char('='))) return text.mid(key.size() + 1);
  }
  return {};
}

class InstalledTree : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both temporary folders are removed with the fixture. The run folder is made owner-only, the
    // mode expected of XDG_RUNTIME_DIR. Then cmake --install puts the build tree into the prefix,
    // and its output is shown if it fails.
    ASSERT_TRUE(prefix_.isValid() && home_.isValid());
    ASSERT_TRUE(QDir(home_.path()).mkpath(QStringLiteral("config")));
    ASSERT_TRUE(QDir(home_.path()).mkpath(QStringLiteral("run")));
    QFile::setPermissions(home_.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const Finished install =
        run(QStringLiteral(HALVREN_CMAKE_COMMAND),
            {QStringLiteral("--install"), QString::fromStdString(test::binaryPath("")), QStringLiteral("--prefix"),
             prefix_.path()});
    ASSERT_TRUE(install.ended && install.exitCode == 0) << install.out.toStdString() << install.errors.toStdString();
  }

  void TearDown() override {
    // Kills whichever of the window and the simulator still runs and waits up to 10 s for each, so
    // no program outlives its temporary folders.
    for (QProcess* process : {&window_, &simulator_}) {
      if (process->state() == QProcess::NotRunning) continue;
      process->kill();
      process->waitForFinished(10000);
    }
  }

  QString installed(const QString& relative) const { return prefix_.filePath(relative); }
  QString shareFolder() const { return installed(QStringLiteral("share/halvren/")); }
  // The settings file the window program is expected to write under the private config folder.
  QString storeFile() const { return home_.filePath(QStringLiteral("config/Tarvane Halvren.conf")); }

  // A private settings store, single-instance lock and home: the user's are not touched.
  QProcessEnvironment environment() const {
    // Offscreen lets the window program start with no display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("HOME"), home_.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
  }

  // Waits up to 60 s; the output is read only after the wait, whether or not the program ended.
  Finished run(const QString& program, const QStringList& arguments) const {
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    Finished result;
    result.ended = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.errors = QString::fromUtf8(process.readAllStandardError());
    return result;
  }

  Finished runCli(const QStringList& arguments) const { return run(installed(QStringLiteral("bin/halvren-cli")), arguments); }

  void startWindow() {
    // The window program keeps running after this returns; TearDown ends it.
    window_.setProcessEnvironment(environment());
    window_.start(installed(QStringLiteral("bin/halvren")), {});
    ASSERT_TRUE(window_.waitForStarted(10000));
  }

  // Waits until the window program's settings hold "Last Path"; empty after the time.
  QString waitForLastPath(int timeoutMs) {
    // Polls every 100 ms until Last Path appears, the time runs out or the window program exits.
    // Reading a copy keeps the test's QSettings off the live file. The old copy is removed first
    // because QFile::copy does not overwrite, and a store not yet written just means another wait.
    for (int waited = 0; waited < timeoutMs && window_.state() == QProcess::Running; waited += 100) {
      QTest::qWait(100);
      const QString copy = home_.filePath(QStringLiteral("copy.conf"));
      QFile::remove(copy);
      if (!QFile::copy(storeFile(), copy)) continue;
      const QString path = QSettings(copy, QSettings::IniFormat).value(QStringLiteral("Last Path")).toString();
      if (!path.isEmpty()) return path;
    }
    return {};
  }

  // prefix_ receives the install; home_ holds the config, run and home folders handed to every
  // program started here.
  QTemporaryDir prefix_;
  QTemporaryDir home_;
  QProcess window_;
  QProcess simulator_;
};

TEST_F(InstalledTree, PutsEveryFileInItsPlaceAndOnlyTheProgramsInBin) {
  // Each installed file must equal its source byte for byte, and the source must not be empty, so
  // two missing files can never pass as equal.
  const struct {
    const char* installedPath;
    const char* sourcePath;
  } files[] = {
      {"share/halvren/halvrendevices.txt", "data/halvrendevices.txt"},
      {"share/halvren/halvrenconfig.txt", "data/halvrenconfig.txt"},
      {"share/applications/halvren.desktop", "data/halvren.desktop"},
      {"share/icons/hicolor/scalable/apps/halvren.svg", "data/halvren.svg"},
      {"share/doc/halvren/README.md", "README.md"},
      {"share/doc/halvren/copyright", "packaging/copyright"},
      {"share/metainfo/halvren.metainfo.xml", "data/halvren.metainfo.xml"},
      {"share/bash-completion/completions/halvren-cli", "data/halvren-cli.bash-completion"},
  };
  for (const auto& file : files) {
    const QByteArray source = FileBytes(QString::fromStdString(test::sourcePath(file.sourcePath)));
    ASSERT_FALSE(source.isEmpty()) << file.sourcePath;
    EXPECT_EQ(FileBytes(installed(QString::fromLatin1(file.installedPath))), source) << file.installedPath;
  }

  // The manual pages, compressed as man reads them.
  for (const char* page : {"halvren", "halvren-cli", "halvren-sim"}) {
    // Gzip files begin with the bytes 1f 8b.
    const QByteArray bytes = FileBytes(installed(QStringLiteral("share/man/man1/%1.1.gz").arg(QLatin1String(page))));
    EXPECT_TRUE(bytes.startsWith("\x1f\x8b")) << page;
  }

  // Test programs, the bench and the fuzz targets stay behind; so do the build tree's
  // copies of the data files, which would hide those in share/halvren.
  const QStringList bin = QDir(installed(QStringLiteral("bin"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  // bin must hold exactly these three entries, in name order, and each must be executable.
  EXPECT_EQ(bin, (QStringList{QStringLiteral("halvren"), QStringLiteral("halvren-cli"), QStringLiteral("halvren-sim")}));
  for (const QString& program : bin) EXPECT_TRUE(QFileInfo(installed(QStringLiteral("bin/") + program)).isExecutable()) << program.toStdString();
}

// The model names `halvren-cli models` printed, each line's text before its tab (the
// programming voltage follows it).
QStringList ModelNames(const QString& out) {
  // SkipEmptyParts drops the empty piece after the final newline, so only printed lines give
  // names.
  QStringList names;
  for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) names << line.section(QLatin1Char('\t'), 0, 0);
  return names;
}

TEST_F(InstalledTree, CommandLineReadsTheDeviceFileBesideItElseFromShareHalvren) {
  // The expected names come from the source device file, in its order. It must hold more than one
  // model so that the one-model file below can be told apart.
  const DeviceTable shipped = ParseDeviceText(FileBytes(QString::fromStdString(test::sourcePath("data/halvrendevices.txt"))).toStdString());
  ASSERT_GT(shipped.count(), 1);
  QStringList names;
  for (const DeviceModel& model : shipped.models) names << QString::fromStdString(model.name);

  Finished models = runCli({QStringLiteral("models")});
  ASSERT_TRUE(models.ended);
  EXPECT_EQ(models.exitCode, 0) << models.errors.toStdString();
  EXPECT_EQ(ModelNames(models.out), names);

  // A database beside the program comes first, as in the build tree.
  QFile beside(installed(QStringLiteral("bin/halvrendevices.txt")));
  // A one-model file beside the program must replace the whole list, not add to it.
  ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
  beside.write("model: Beside The Program\r\n");
  beside.close();
  models = runCli({QStringLiteral("models")});
  EXPECT_EQ(models.exitCode, 0) << models.errors.toStdString();
  EXPECT_EQ(ModelNames(models.out), QStringList{QStringLiteral("Beside The Program")});

  // In neither place: the message names the file beside the program and the share folder.
  ASSERT_TRUE(beside.remove());
  // With both files gone, the command line exits with 2, prints nothing on standard output and
  // names both places in its error.
  ASSERT_TRUE(QFile::remove(shareFolder() + QStringLiteral("halvrendevices.txt")));
  models = runCli({QStringLiteral("models")});
  EXPECT_EQ(models.exitCode, 2);
  EXPECT_EQ(models.out, QString());
  EXPECT_TRUE(models.errors.contains(installed(QStringLiteral("bin/halvrendevices.txt")) +
                                     QStringLiteral(" cannot be read: No such file or directory")))
      << models.errors.toStdString();
  EXPECT_TRUE(models.errors.contains(QStringLiteral("beside the program or in ") + shareFolder()))
      << models.errors.toStdString();
}

// The window program stores "Last Path" with its data folder as the default once the
// device file has loaded and the main window is up; it never gets there without one.
TEST_F(InstalledTree, WindowStartsOffscreenWithTheDeviceFileFromShareHalvren) {
  // The share folder is expected with its trailing slash as the stored Last Path.
  startWindow();
  EXPECT_EQ(waitForLastPath(30000), shareFolder()) << window_.readAllStandardError().toStdString();
  EXPECT_EQ(window_.state(), QProcess::Running);
}

TEST_F(InstalledTree, WindowWithoutItsDeviceFileSaysWhereItLookedAndGoesNoFurther) {
  // Standard error is read in 100 ms slices until a newline arrives or 30 s pass.
  ASSERT_TRUE(QFile::remove(shareFolder() + QStringLiteral("halvrendevices.txt")));
  startWindow();
  // The failure goes to standard error before the error dialog, which waits offscreen.
  QString errors;
  for (int waited = 0; waited < 30000 && !errors.contains(QLatin1Char('\n')); waited += 100) {
    window_.waitForReadyRead(100);
    errors += QString::fromUtf8(window_.readAllStandardError());
  }
  EXPECT_TRUE(errors.contains(installed(QStringLiteral("bin/halvrendevices.txt")) + QStringLiteral(" cannot be read")))
      << errors.toStdString();
  EXPECT_TRUE(errors.contains(shareFolder())) << errors.toStdString();
  // A short wait suffices here: Last Path must still be unset.
  EXPECT_EQ(waitForLastPath(1000), QString());
}

TEST_F(InstalledTree, DesktopEntryIsValidAndNamesTheInstalledProgramAndIcon) {
  const QString entryPath = installed(QStringLiteral("share/applications/halvren.desktop"));
  const QByteArray entry = FileBytes(entryPath);
  // Exec's first word must be the bare program name, and an executable of that name must be in the
  // installed bin.
  const QString program = DesktopValue(entry, QStringLiteral("Exec")).section(QLatin1Char(' '), 0, 0);
  EXPECT_TRUE(QFileInfo(installed(QStringLiteral("bin/") + program)).isExecutable()) << program.toStdString();
  EXPECT_EQ(program, QStringLiteral("halvren"));
  // Icon names a file that must exist in the scalable icons folder once .svg is added.
  const QString icon = DesktopValue(entry, QStringLiteral("Icon"));
  EXPECT_TRUE(QFileInfo::exists(installed(QStringLiteral("share/icons/hicolor/scalable/apps/") + icon + QStringLiteral(".svg"))))
      << icon.toStdString();

  // The icon must start with an svg element that carries a viewBox, and it must parse to its end
  // without an XML error.
  QXmlStreamReader svg(FileBytes(installed(QStringLiteral("share/icons/hicolor/scalable/apps/halvren.svg"))));
  ASSERT_TRUE(svg.readNextStartElement());
  EXPECT_EQ(svg.name(), QStringLiteral("svg"));
  EXPECT_FALSE(svg.attributes().value(QStringLiteral("viewBox")).isEmpty());
  while (!svg.atEnd()) svg.readNext();
  EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();

  // The validator is optional: without it the test skips after the checks above have run. With it,
  // the entry must exit 0 and print nothing at all.
  const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
  if (validator.isEmpty()) GTEST_SKIP() << "desktop-file-validate not found: bash scripts/deps.sh installs desktop-file-utils";
  const Finished validated = run(validator, {entryPath});
  ASSERT_TRUE(validated.ended);
  EXPECT_EQ(validated.exitCode, 0) << validated.out.toStdString();
  EXPECT_EQ(validated.out + validated.errors, QString());
}

// Without hardware: the installed simulator stands in for the programmer and the
// installed command line finds the chip in its socket.
TEST_F(InstalledTree, SimulatorAnswersTheCommandLine) {
  simulator_.setProcessEnvironment(environment());
  // The simulator prints the device path it serves as its first line. The empty loop waits for
  // that line and gives up once 10 s pass with no output.
  simulator_.start(installed(QStringLiteral("bin/halvren-sim")), {QStringLiteral("--part"), QStringLiteral("PIC16LF1827")});
  ASSERT_TRUE(simulator_.waitForStarted(10000));
  while (!simulator_.canReadLine() && simulator_.waitForReadyRead(10000)) {
  }
  const QString device = QString::fromUtf8(simulator_.readLine()).trimmed();
  ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/"))) << device.toStdString();

  // The installed command line talks to that device and must report the part named on the
  // simulator's command line, along with the model that holds it.
  const Finished detect = runCli({QStringLiteral("--port"), device, QStringLiteral("detect")});
  ASSERT_TRUE(detect.ended);
  EXPECT_EQ(detect.exitCode, 0) << detect.errors.toStdString();
  EXPECT_TRUE(detect.out.startsWith(QStringLiteral("PIC16LF1827: device ID"))) << detect.out.toStdString();
  EXPECT_TRUE(detect.out.contains(QStringLiteral("model PIC16(L)F1827"))) << detect.out.toStdString();
}

}  // namespace
}  // namespace halvren
