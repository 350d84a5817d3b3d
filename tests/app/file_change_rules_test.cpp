// SPDX-License-Identifier: GPL-3.0-or-later
// When a watched HEX file counts as changed and settled, and the file stamps it is
// judged by, on real files.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "app/file_change_rules.h"

namespace halvren {
namespace {

using Step = FileChangeStep;

// Version 0 is the one taken up, -1 no file at all, others are other contents.
FileStamp Version(int v) {
  // A negative version gives a default FileStamp, as for a file that does not exist.
  if (v < 0) return {};
  FileStamp stamp;
  stamp.exists = true;
  // Every existing version shares inode 7, so versions differ only by size and times: Version(2)
  // has size 102 and both times at 2000.
  stamp.inode = 7;
  stamp.size = 100 + v;
  stamp.modifiedNs = stamp.changedNs = 1000 * v;
  return stamp;
}

// One observation: the stamp of version seen at atMs, whether a run was busy then, and the step
// that observe must return.
struct Look {
  int version;
  std::int64_t atMs;
  bool busy;
  Step expected;
};

struct RulesCase {
  const char* name;
  std::vector<Look> looks;
};

// gtest prints a parameter through PrintTo, so a failing case is shown by its name.
void PrintTo(const RulesCase& c, std::ostream* out) { *out << c.name; }

class FileChangeRulesCases : public ::testing::TestWithParam<RulesCase> {};

TEST_P(FileChangeRulesCases, JudgeEachLook) {
  // A settle time of 300 ms: a change first seen at 0 becomes Due at 300, not at 299.
  FileChangeRules rules(300);
  // Version 0 is the baseline that every case starts from.
  rules.takenUp(Version(0));
  int n = 0;
  for (const Look& look : GetParam().looks) {
    // All looks are judged in order by one rules object, so each case tests a sequence rather than
    // single calls.
    EXPECT_EQ(rules.observe(Version(look.version), look.atMs, look.busy), look.expected) << "look " << n;
    ++n;
  }
}

constexpr bool kIdle = false, kBusy = true;

// Traced: a second change at 250 restarts the wait, so Due comes at 550 rather than at 300 or 500;
// a settled change seen while busy stays Settling until the first idle look; a missing file drops
// the wait, so a change back at 400 comes due at 700; returning to version 0 before Due counts as
// no change.
INSTANTIATE_TEST_SUITE_P(
    Sequences, FileChangeRulesCases,
    ::testing::Values(
        RulesCase{"UnchangedFileNeverComesDue", {{0, 0, kIdle, Step::Unchanged}, {0, 5000, kIdle, Step::Unchanged}}},
        RulesCase{"ChangeComesDueOnceStill",
                  {{1, 0, kIdle, Step::Settling}, {1, 299, kIdle, Step::Settling}, {1, 300, kIdle, Step::Due}}},
        RulesCase{"FurtherChangeRestartsTheWait",
                  {{1, 0, kIdle, Step::Settling},
                   {2, 250, kIdle, Step::Settling},
                   {2, 500, kIdle, Step::Settling},
                   {2, 550, kIdle, Step::Due}}},
        RulesCase{"BusyHoldsASettledChangeUntilItEnds",
                  {{1, 0, kIdle, Step::Settling},
                   {1, 400, kBusy, Step::Settling},
                   {1, 9000, kBusy, Step::Settling},
                   {1, 9100, kIdle, Step::Due}}},
        RulesCase{"ChangesDuringARunComeDueOnceAfterIt",
                  {{1, 0, kBusy, Step::Settling},
                   {2, 500, kBusy, Step::Settling},
                   {3, 1000, kBusy, Step::Settling},
                   {3, 2000, kIdle, Step::Due}}},
        RulesCase{"MissingFileIsNothingToWaitFor",
                  {{-1, 0, kIdle, Step::Unchanged}, {-1, 5000, kIdle, Step::Unchanged}}},
        RulesCase{"FileGoneMidChangeStartsAfreshWhenBack",
                  {{1, 0, kIdle, Step::Settling},
                   {-1, 200, kIdle, Step::Unchanged},
                   {1, 400, kIdle, Step::Settling},
                   {1, 600, kIdle, Step::Settling},
                   {1, 700, kIdle, Step::Due}}},
        RulesCase{"ChangedBackBeforeSettlingIsNoChange",
                  {{1, 0, kIdle, Step::Settling}, {0, 100, kIdle, Step::Unchanged}, {0, 1000, kIdle, Step::Unchanged}}}),
    [](const ::testing::TestParamInfo<RulesCase>& info) { return std::string(info.param.name); });

TEST(FileChangeRules, TakingUpAVersionEndsItsChange) {
  FileChangeRules rules(300);
  rules.takenUp(Version(0));
  EXPECT_EQ(rules.observe(Version(1), 0, false), Step::Settling);
  EXPECT_EQ(rules.observe(Version(1), 300, false), Step::Due);
  // Taking up Version(1) makes it the baseline, so seeing it again is Unchanged.
  rules.takenUp(Version(1));
  EXPECT_EQ(rules.observe(Version(1), 400, false), Step::Unchanged);
  // The version taken up before is now a change like any other.
  EXPECT_EQ(rules.observe(Version(0), 500, false), Step::Settling);
  // Due 300 ms after it was first seen at 500.
  EXPECT_EQ(rules.observe(Version(0), 800, false), Step::Due);
}

// Writes `text` to `path` as one write.
void WriteFile(const QString& path, const QByteArray& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // A short write fails the assertion rather than leaving a partial file unnoticed.
  ASSERT_EQ(file.write(text), text.size());
}

TEST(FileStamps, TellEveryWayAFileIsReplaced) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("image.hex"));
  const auto stamp = [&path] { return StampOf(path.toStdString()); };

  EXPECT_FALSE(stamp().exists);
  ASSERT_NO_FATAL_FAILURE(WriteFile(path, "first"));
  const FileStamp first = stamp();
  EXPECT_TRUE(first.exists);
  EXPECT_EQ(first.size, 5);
  // Stamping an untouched file twice gives equal stamps, so a stamp alone never reports a change.
  EXPECT_EQ(stamp(), first);

  // Same size, written in place.
  ASSERT_NO_FATAL_FAILURE(WriteFile(path, "again"));
  const FileStamp inPlace = stamp();
  // The size stays 5, so the stamp has to tell the rewrite apart by something other than size.
  EXPECT_NE(inPlace, first);

  // A copy renamed over it, with the old modification time: a new inode all the same.
  const QString copy = folder.filePath(QStringLiteral("image.tmp"));
  ASSERT_NO_FATAL_FAILURE(WriteFile(copy, "again"));
  struct stat original {};
  ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &original), 0);
  const timespec times[2] = {original.st_atim, original.st_mtim};
  // The copy gets the original's access and modification times, so its size and modification time
  // match the file it replaces.
  ASSERT_EQ(::utimensat(AT_FDCWD, copy.toLocal8Bit().constData(), times, 0), 0);
  // rename puts the copy, with its own inode, in place of the file in one step.
  ASSERT_EQ(std::rename(copy.toLocal8Bit().constData(), path.toLocal8Bit().constData()), 0);
  // Only the inode, and the change time that utimensat cannot set back, are left to tell the two
  // apart.
  EXPECT_NE(stamp(), inPlace);

  // A folder of that name is no file.
  ASSERT_TRUE(QFile::remove(path));
  EXPECT_FALSE(stamp().exists);
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("image.hex")));
  // A directory at the path counts as missing, just as the removed file did.
  EXPECT_FALSE(stamp().exists);
}

}  // namespace
}  // namespace halvren
