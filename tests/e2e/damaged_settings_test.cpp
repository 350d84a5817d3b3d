// SPDX-License-Identifier: GPL-3.0-or-later
// The real application started offscreen over a damaged or unusable settings store:
// it comes up with the defaults and, where it can write, repairs the store.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "support/test_paths.h"

namespace halvren {
namespace {

class DamagedSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    ASSERT_TRUE(QDir(home_.path()).mkpath(QStringLiteral("config")));
    ASSERT_TRUE(QDir(home_.path()).mkpath(QStringLiteral("run")));
  }
  void TearDown() override {
    if (app_.state() != QProcess::NotRunning) {
      app_.kill();
      app_.waitForFinished(10000);
    }
  }

  QString storeFile() const { return home_.filePath(QStringLiteral("config/Tarvane Halvren.conf")); }

  void start() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    app_.setProcessEnvironment(environment);
    app_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app_.start(QString::fromStdString(test::applicationPath()), {});
    ASSERT_TRUE(app_.waitForStarted(10000));
  }

  // Waits until the store file holds every start-up setting, readable and of its kind.
  bool waitForRepair(int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 100) {
      QTest::qWait(100);
      const QString copy = home_.filePath(QStringLiteral("copy.conf"));
      QFile::remove(copy);
      QFile::copy(storeFile(), copy);
      QSettings settings(copy, QSettings::IniFormat);
      bool portOk = false;
      settings.value(QStringLiteral("Numbers/Serial Port Number")).toString().toInt(&portOk);
      if (settings.status() == QSettings::NoError && portOk &&
          settings.value(QStringLiteral("Microcontroller Model")).toString() == QStringLiteral("1") &&
          settings.value(QStringLiteral("Color Theme")).toString() == QStringLiteral("Original Lite") &&
          settings.value(QStringLiteral("Serial Port Baud Rate")).toString() == QStringLiteral("56000") &&
          !settings.value(QStringLiteral("Last Path")).toString().isEmpty())
        return true;
    }
    return false;
  }

  QTemporaryDir home_;
  QProcess app_;
};

TEST_F(DamagedSettingsTest, DamagedStoreWithValuesOfTheWrongKindIsRepairedAtStartUp) {
  QFile file(storeFile());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray("[General]\n\x01\xff\xfe not a line\n[[[\n=x\n"
                       "Color%20Theme=@Variant(\x02\x03)\n"
                       "Serial%20Port%20Number=COM7\n"
                       "Serial%20Port%20Baud%20Rate=a,b\n"
                       "Last%20Path=") +
             QByteArray(400, 'x') +
             "\n[Numbers]\nMicrocontroller%20Model=3\n[Numbers\n" + QByteArray(100, '\0'));
  file.close();

  start();
  EXPECT_TRUE(waitForRepair(20000)) << QString::fromUtf8([&] {
    QFile f(storeFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }()).toStdString();
  EXPECT_EQ(app_.state(), QProcess::Running);  // came up and stays up
  QSettings repaired(storeFile(), QSettings::IniFormat);
  EXPECT_FALSE(repaired.contains(QStringLiteral("Numbers/Microcontroller Model")));  // the wrong kind is gone
}

TEST_F(DamagedSettingsTest, UnusableStoreStillStartsWithTheDefaults) {
  // A folder where the file should be: nothing can be read from it or written to it.
  ASSERT_TRUE(QDir().mkpath(storeFile()));
  start();
  QTest::qWait(3000);
  EXPECT_EQ(app_.state(), QProcess::Running);
  EXPECT_TRUE(QFileInfo(storeFile()).isDir());
}

}  // namespace
}  // namespace halvren
