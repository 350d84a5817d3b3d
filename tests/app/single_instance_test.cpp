// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/single_instance.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace halvren {
namespace {

// One run of the probe program: "hold" takes the single-instance lock as the
// application does and keeps it until its standard input closes.
class Probe {
 public:
  explicit Probe(const QProcessEnvironment& environment) {
    // The probe's path comes from the HALVREN_INSTANCE_PROBE_PATH macro.
    process_.setProgram(QStringLiteral(HALVREN_INSTANCE_PROBE_PATH));
    process_.setProcessEnvironment(environment);
  }
  ~Probe() {
    // A probe still running when its object is destroyed is killed, so no lock holder outlives the
    // test.
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(10000);
    }
  }
  // Starts the probe and returns the first line it reports.
  QString start() {
    // The hold lasts up to 60 s, longer than any wait in these tests, so only finish or a kill
    // ends it.
    process_.setArguments({QStringLiteral("hold"), QStringLiteral("60")});
    process_.start();
    if (!process_.waitForStarted(10000)) return QStringLiteral("(did not start)");
    // Waits until a whole line is buffered, so a partial write is never taken as the answer; the
    // parenthesized failure texts can never match a real report.
    while (!process_.canReadLine()) {
      if (!process_.waitForReadyRead(20000)) return QStringLiteral("(no answer)");
    }
    return QString::fromUtf8(process_.readLine()).trimmed();
  }
  bool running() const { return process_.state() == QProcess::Running; }
  // Closes its input, so a holder lets go and exits; gives the exit code.
  int finish() {
    process_.closeWriteChannel();
    if (!process_.waitForFinished(20000)) return -1;
    // Gives -1 on a timeout, -2 on an abnormal exit, and otherwise the exit code, such as 3 for
    // "already running".
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -2;
  }
  void killHard() {
    process_.kill();  // SIGKILL: the lock file stays behind
    process_.waitForFinished(10000);
  }

 private:
  QProcess process_;
};

class SingleInstanceTest : public ::testing::Test {
 protected:
  // Each test points XDG_RUNTIME_DIR and XDG_CONFIG_HOME at fresh temporary folders, so probes
  // share a lock only within one test.
  void SetUp() override {
    ASSERT_TRUE(runtime_.isValid());
    ASSERT_TRUE(config_.isValid());
    environment_ = QProcessEnvironment::systemEnvironment();
    environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
  }
  QString lockFile() const { return runtime_.filePath(QStringLiteral("Tarvane Halvren.lock")); }
  static QByteArray contents(const QString& path) {
    QFile file(path);
    // A missing or unreadable file gives an empty array, which the non-empty check after acquiring
    // relies on.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir runtime_, config_;
  QProcessEnvironment environment_;
};

TEST_F(SingleInstanceTest, SecondStartEndsAndLeavesTheFirstUntouched) {
  Probe first(environment_);
  ASSERT_EQ(first.start().toStdString(), "acquired");
  // The contents are recorded so the test can show that the refused second start leaves the lock
  // file unchanged.
  const QByteArray lockBefore = contents(lockFile());
  EXPECT_FALSE(lockBefore.isEmpty());

  Probe second(environment_);
  EXPECT_EQ(second.start().toStdString(), "already running");
  EXPECT_EQ(second.finish(), 3);
  EXPECT_TRUE(first.running());
  EXPECT_EQ(contents(lockFile()), lockBefore);

  EXPECT_EQ(first.finish(), 0);
  // A clean exit removes the lock file, so a third start acquires the lock again.
  EXPECT_FALSE(QFile::exists(lockFile()));
  Probe third(environment_);
  EXPECT_EQ(third.start().toStdString(), "acquired");
  EXPECT_EQ(third.finish(), 0);
}

TEST_F(SingleInstanceTest, LockOfAKilledInstanceDoesNotBlock) {
  Probe first(environment_);
  ASSERT_EQ(first.start().toStdString(), "acquired");
  first.killHard();
  ASSERT_TRUE(QFile::exists(lockFile()));  // left behind by the killed process

  Probe second(environment_);
  // The leftover file does not block a new start, and third is then refused because second holds
  // the lock.
  EXPECT_EQ(second.start().toStdString(), "acquired");
  Probe third(environment_);
  EXPECT_EQ(third.start().toStdString(), "already running");
  EXPECT_EQ(second.finish(), 0);
}

TEST_F(SingleInstanceTest, AnOldLockOfARunningInstanceStillHolds) {
  Probe first(environment_);
  ASSERT_EQ(first.start().toStdString(), "acquired");
  {
    QFile file(lockFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The lock file is backdated three days, to show that age alone does not release a lock whose
    // holder is still running.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
  }
  Probe second(environment_);
  EXPECT_EQ(second.start().toStdString(), "already running");
  EXPECT_EQ(first.finish(), 0);
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderTheLockIsInTheConfigurationFolder) {
  environment_.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  Probe first(environment_);
  ASSERT_EQ(first.start().toStdString(), "acquired");
  EXPECT_TRUE(QFile::exists(config_.filePath(QStringLiteral("Tarvane Halvren.lock"))));
  Probe second(environment_);
  EXPECT_EQ(second.start().toStdString(), "already running");
  EXPECT_EQ(first.finish(), 0);
}

TEST(SingleInstance, UnusableLockFolderDoesNotStopTheProgram) {
  QTemporaryDir dir;
  // A regular file stands where the lock's folder should be, so the lock file cannot be created
  // there, and acquire must still return true.
  QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  SingleInstance instance(dir.filePath(QStringLiteral("not-a-folder/Tarvane Halvren.lock")));
  EXPECT_TRUE(instance.acquire());
}

}  // namespace
}  // namespace halvren
