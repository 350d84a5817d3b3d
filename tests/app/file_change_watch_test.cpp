// SPDX-License-Identifier: GPL-3.0-or-later
// The file watch on real files: every way an editor or a compiler replaces a file is
// reported once it stands still, and nothing else is.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "app/file_change_watch.h"

namespace halvren {
namespace {

class FileChangeWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    // Each test starts with the file present, holding "first".
    write(file, "first");
  }

  static void write(const QString& path, const QByteArray& text) {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(out.write(text), text.size());
  }
  void renameOver(const QString& from, const QString& to) {
    // std::rename replaces an existing target in one step, as editors do when they save through a
    // temporary file.
    ASSERT_EQ(std::rename(from.toLocal8Bit().constData(), to.toLocal8Bit().constData()), 0);
  }
  // Runs the event loop for `ms` milliseconds.
  static void spin(int ms) {
    QEventLoop loop;
    // The timer quits the nested loop, so file and timer events are delivered while the test
    // waits.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  }
  // Runs the event loop for three settling times; true when nothing was reported.
  bool nothingReported() {
    // Three settling times leave room for a change that had settled to be reported.
    spin(FileChangeWatch::kSettleMs * 3);
    return reports.isEmpty();
  }
  // Runs the event loop until `count` reports have come, at most `timeoutMs`.
  bool waitForReports(int count, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (reports.size() < count && clock.elapsed() < timeoutMs) spin(20);
    return reports.size() >= count;
  }

  QTemporaryDir folder;
  // folder is declared first and so is built first; the initializer of file relies on it.
  const QString file = folder.filePath(QStringLiteral("image.hex"));
  QStringList reports;
  bool busy = false;
  // Declared last, the watch is built after busy and reports, which its callbacks read and fill,
  // and is destroyed before them.
  FileChangeWatch watch{[this] { return busy; }, [this](const QString& path) { reports.push_back(path); }};
};

TEST_F(FileChangeWatchTest, EveryWayOfReplacingTheFileIsReportedOnceItSettles) {
  struct Way {
    const char* name;
    std::function<void()> replace;
  };
  const QString copy = folder.filePath(QStringLiteral("image.hex.tmp"));
  const Way ways[] = {
      {"truncate and write", [&] { write(file, "second contents"); }},
      {"write a copy and rename it over", [&] {
         write(copy, "third");
         renameOver(copy, file);
       }},
      {"delete and create", [&] {
         ASSERT_TRUE(QFile::remove(file));
         // The 50 ms pause keeps the deletion and the creation apart in time.
         spin(50);
         write(file, "fourth, longer than before");
       }},
      {"truncate, pause, write", [&] {
         write(file, "");
         // The empty file stands for a moment before the contents follow; the two writes together
         // must bring only one report.
         spin(150);
         write(file, "fifth");
       }},
  };
  watch.setFile(file);
  watch.setEnabled(true);
  EXPECT_EQ(watch.watchedFile(), file);
  int expected = 0;
  for (const Way& way : ways) {
    way.replace();
    // Not before it has stood still for a while.
    spin(FileChangeWatch::kSettleMs / 2);
    // Half a settling time after the change, the report for this way has not come yet.
    EXPECT_EQ(reports.size(), expected) << way.name;
    ++expected;
    EXPECT_TRUE(waitForReports(expected, 3000)) << way.name;
    // Two more settling times bring no second report for the same change.
    spin(FileChangeWatch::kSettleMs * 2);
    EXPECT_EQ(reports.size(), expected) << way.name;
  }
  // Every report names the watched path, even after a rename put a new file there.
  for (const QString& path : reports) EXPECT_EQ(path, file);
}

TEST_F(FileChangeWatchTest, OtherFilesInTheFolderAndAVanishedFileAreNoChange) {
  watch.setFile(file);
  watch.setEnabled(true);
  // Files beside the watched one in the same folder must not be reported.
  write(folder.filePath(QStringLiteral("image.lst")), "listing");
  write(folder.filePath(QStringLiteral("image.cod")), "symbols");
  EXPECT_TRUE(nothingReported());

  ASSERT_TRUE(QFile::remove(file));
  // Removal alone is not reported, as in the rules' case of a missing file.
  EXPECT_TRUE(nothingReported());
  // Back again, it is a change.
  write(file, "back");
  EXPECT_TRUE(waitForReports(1, 3000));
}

TEST_F(FileChangeWatchTest, NothingIsReportedWhileOffOrWithoutAFile) {
  watch.setFile(file);
  // While the watch is off, watchedFile is empty even though a file is set.
  EXPECT_EQ(watch.watchedFile(), "");
  write(file, "changed while off");
  EXPECT_TRUE(nothingReported());

  // Switched on, the file as it is now is the one taken up.
  watch.setEnabled(true);
  // Enabling takes up the file as it is now, so the write made while off is never reported.
  EXPECT_TRUE(nothingReported());

  // An empty path means no file is loaded.
  watch.setFile(QString());
  EXPECT_EQ(watch.watchedFile(), "");
  write(file, "changed without a file loaded");
  EXPECT_TRUE(nothingReported());

  watch.setFile(file);
  // Switching off after setting the file again stops all reports for it.
  watch.setEnabled(false);
  write(file, "changed after switching off");
  EXPECT_TRUE(nothingReported());
}

TEST_F(FileChangeWatchTest, LoadingAnotherFileMovesTheWatch) {
  QTemporaryDir other;
  ASSERT_TRUE(other.isValid());
  const QString second = other.filePath(QStringLiteral("other.hex"));
  write(second, "other");
  // Enabled first here, so setFile itself moves a watch that is already running.
  watch.setEnabled(true);
  watch.setFile(file);
  watch.setFile(second);
  EXPECT_EQ(watch.watchedFile(), second);
  write(file, "the old file changes");
  EXPECT_TRUE(nothingReported());
  write(second, "the new one changes");
  ASSERT_TRUE(waitForReports(1, 3000));
  EXPECT_EQ(reports.front(), second);
}

TEST_F(FileChangeWatchTest, AFileOpenedAgainByHandIsNoChange) {
  watch.setFile(file);
  watch.setEnabled(true);
  write(file, "changed, then opened by the user");
  // Setting the same file again takes up its present contents and drops the pending change.
  watch.setFile(file);
  EXPECT_TRUE(nothingReported());
  write(file, "changed again");
  EXPECT_TRUE(waitForReports(1, 3000));
}

TEST_F(FileChangeWatchTest, ChangesWhileBusyAreReportedOnceAfterwards) {
  watch.setFile(file);
  watch.setEnabled(true);
  // While busy is true the watch holds back every settled change.
  busy = true;
  write(file, "one");
  spin(FileChangeWatch::kSettleMs * 2);
  write(file, "two, a little longer");
  spin(FileChangeWatch::kSettleMs * 2);
  // Both changes settled while busy, and neither was reported.
  EXPECT_TRUE(reports.isEmpty());
  busy = false;
  EXPECT_TRUE(waitForReports(1, 3000));
  spin(FileChangeWatch::kSettleMs * 2);
  // Both writes end in a single report.
  EXPECT_EQ(reports.size(), 1);
}

}  // namespace
}  // namespace halvren
