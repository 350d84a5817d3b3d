// SPDX-License-Identifier: GPL-3.0-or-later
#include "buffer/hex_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/resource.h>

#include "buffer/hex_writer.h"
#include "buffer_test_support.h"
#include "support/fake_settings_store.h"
#include "support/fake_ui_host.h"

namespace halvren {
namespace {

using test::erasedBuffer;
using test::FakeSettingsStore;
using test::FakeUiHost;
using test::record;

const std::string kFilter = "Intel HEX files (*.hex)|*.hex|All files (*.*)|*.*";

// kiloWordsText gives words / 1024 as an exact decimal without trailing zeros and without a zero
// before the point. The status line keeps only the first four characters of that text, cut rather
// than rounded: 1234 words give 1.205078125 and then 1.20K, and 16383 give 15.9990234375 and then
// 15.9K.
TEST(HexCommands, WritesThousandsOfWordsAsTheShortestExactDecimal) {
  struct Case {
    std::int32_t words;
    const char* kilo;
    const char* status;
  };
  const Case cases[] = {
      {2048, "2", "Operation completed. Total 2048 (2K) program words loaded."},
      {1536, "1.5", "Operation completed. Total 1536 (1.5K) program words loaded."},
      {1234, "1.205078125", "Operation completed. Total 1234 (1.20K) program words loaded."},
      {100, ".09765625", "Operation completed. Total 100 (.097K) program words loaded."},
      {0, "0", "Operation completed. Total 0 (0K) program words loaded."},
      {1, ".0009765625", "Operation completed. Total 1 (.000K) program words loaded."},
      {1023, ".9990234375", "Operation completed. Total 1023 (.999K) program words loaded."},
      {10240, "10", "Operation completed. Total 10240 (10K) program words loaded."},
      {16383, "15.9990234375", "Operation completed. Total 16383 (15.9K) program words loaded."},
      {32768, "32", "Operation completed. Total 32768 (32K) program words loaded."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kiloWordsText(c.words), c.kilo) << c.words;
    EXPECT_EQ(wordsLoadedStatus(c.words), c.status);
  }
}

TEST(HexCommands, ShortensLongPathsToTheirLast70Characters) {
  // The 63 'd's between "/" and "/a.hex" make exactly 70 characters, the longest path that is
  // shown whole.
  const std::string seventy = "/" + std::string(63, 'd') + "/a.hex";
  ASSERT_EQ(seventy.size(), 70u);
  EXPECT_EQ(shortPath(seventy), seventy);
  // Two more characters make 72, so the result is "... " followed by the last 70.
  EXPECT_EQ(shortPath("/x" + seventy), "... " + seventy);
  EXPECT_EQ(shortPath(""), "");
  // Characters, not bytes: a UTF-8 name is never cut inside a character.
  std::string umlauts;
  // 71 two-byte characters are 142 bytes but only 71 characters, one over the limit, so just the
  // first character's two bytes are dropped.
  for (int i = 0; i < 71; ++i) umlauts += "\xC3\xA4";  // a-umlaut
  EXPECT_EQ(shortPath(umlauts), "... " + umlauts.substr(2));
  // 70 such characters stay whole, though they take 140 bytes.
  EXPECT_EQ(shortPath(umlauts.substr(2)), umlauts.substr(2));
}

// The window's side of the commands: host, settings, buffer and remembered folder.
struct Window {
  FakeUiHost ui;
  FakeSettingsStore settings;
  // 2048 FLASH words and 256 EEPROM bytes, all erased; each test may change them before running a
  // command.
  MemoryBuffer buffer = erasedBuffer(2048, 256);
  // Offered to every dialog as its initial folder. A chosen file's folder replaces it, with a
  // trailing '/'.
  std::string lastPath = "/start/folder/";

  // Each returns the path the loaded-file label now names, or empty text.
  std::string open() { return OpenHexFileCommand(ui, settings, buffer, lastPath); }
  std::string save() { return SaveBufferAsCommand(ui, settings, buffer, lastPath); }
};

// Checks that FLASH words are 3FFFh, EEPROM bytes are FFh, and configuration words 1 and 2 equal
// their erased values. User IDs and word 3 are not looked at.
bool isErased(const MemoryBuffer& buffer) {
  return std::all_of(buffer.flash.begin(), buffer.flash.end(), [](std::int32_t w) { return w == 0x3FFF; }) &&
         std::all_of(buffer.eeprom.begin(), buffer.eeprom.end(), [](std::int32_t b) { return b == 0xFF; }) &&
         buffer.config[1] == buffer.configErased[1] && buffer.config[2] == buffer.configErased[2];
}

// With no nextOpenPath set, the open dialog is cancelled. Buffer, label, settings, lock and status
// must all stay as they were.
TEST(HexCommands, OpenCancelledChangesNothing) {
  Window w;
  w.buffer.flash[3] = 0x1234;
  w.ui.loadedFileLabel = "before";
  EXPECT_EQ(w.open(), "");
  ASSERT_EQ(w.ui.dialogs.size(), 1u);
  EXPECT_EQ(w.ui.dialogs[0].title, "Select HEX File To Open");
  EXPECT_EQ(w.ui.dialogs[0].filter, kFilter);
  EXPECT_EQ(w.ui.dialogs[0].initialFolder, "/start/folder/");
  EXPECT_EQ(w.lastPath, "/start/folder/");
  // No settings write and no lock: a cancel ends the command before either happens.
  EXPECT_EQ(w.settings.writes, 0);
  EXPECT_EQ(w.ui.lockCount, 0);
  EXPECT_EQ(w.buffer.flash[3], 0x1234);
  EXPECT_EQ(w.ui.loadedFileLabel, "before");
  EXPECT_TRUE(w.ui.statusHistory.empty());
}

TEST(HexCommands, OpenLoadsTheChosenFileIntoAnErasedBuffer) {
  test::TempFolder folder;
  // The first record sets word 0 to 1234h and word 1 to 0. Byte address 7FEh is word 3FFh, set to
  // 3000h; as the highest word it makes 400h = 1024 words loaded.
  test::writeFile(folder.file("prog.hex"), record("0400000034120000") + "\r\n" + record("0207FE000030") + "\r\n:00000001FF\r\n");
  Window w;
  // Stale values that an erased start must overwrite: word 100h and configuration word 1 must be
  // back at 3FFFh, and wordsLoaded must be recounted.
  w.buffer.flash[0x100] = 0;  // from before: the load starts from an erased buffer
  w.buffer.config[1] = 0;
  w.buffer.wordsLoaded = 9999;
  w.ui.nextOpenPath = folder.file("prog.hex");
  EXPECT_EQ(w.open(), folder.file("prog.hex"));
  // The chosen file's folder, spelled as TempFolder::folder() gives it with a trailing '/'. It is
  // also stored under the settings key "Last Path".
  EXPECT_EQ(w.lastPath, folder.folder());
  EXPECT_EQ(w.settings.texts["Last Path"], folder.folder());
  EXPECT_EQ(w.buffer.flash[0], 0x1234);
  EXPECT_EQ(w.buffer.flash[0x3FF], 0x3000);
  EXPECT_EQ(w.buffer.flash[0x100], 0x3FFF);
  EXPECT_EQ(w.buffer.config[1], 0x3FFF);
  EXPECT_EQ(w.buffer.wordsLoaded, 0x400);
  EXPECT_EQ(w.ui.status, "Operation completed. Total 1024 (1K) program words loaded.");
  EXPECT_EQ(w.ui.loadedFileLabel, folder.file("prog.hex"));
  // Locked once for the load and unlocked again afterwards.
  EXPECT_EQ(w.ui.lockCount, 1);
  EXPECT_FALSE(w.ui.locked);
  EXPECT_GE(w.ui.redraws, 1);
  EXPECT_TRUE(w.ui.messages.empty());

  // A file whose only record is the end record loads nothing, and says so.
  test::writeFile(folder.file("empty.hex"), ":00000001FF\r\n");
  // Reusing the window shows that the first file's data is erased before the second load.
  w.ui.nextOpenPath = folder.file("empty.hex");
  w.open();
  EXPECT_TRUE(isErased(w.buffer));
  EXPECT_EQ(w.ui.status, "Operation completed. Total 0 (0K) program words loaded.");
  EXPECT_FALSE(w.ui.locked);
}

TEST(HexCommands, OpenLeavesAnErasedBufferAfterAnyFailure) {
  test::TempFolder folder;
  // The first record is stored before the fault on line 2 is met.
  test::writeFile(folder.file("bad.hex"), record("0400000034120000") + "\r\n:0000\r\n");
  struct Case {
    std::string name;
    std::string message;
  };
  // bad.hex stores word 0 before its second line fails; gone.hex does not exist. Both must end
  // with an erased buffer, an empty label and one error message.
  const Case cases[] = {
      {"bad.hex", "Input program file in Intel Hex Format contains errors.\r\nLine number 2: The record is too short."},
      {"gone.hex", "The file " + folder.file("gone.hex") + " could not be read:\r\nNo such file or directory."},
  };
  for (const Case& c : cases) {
    Window w;
    // A failed load clears this label, whereas a failed save keeps it.
    w.ui.loadedFileLabel = "an earlier file";
    w.ui.nextOpenPath = folder.file(c.name);
    EXPECT_EQ(w.open(), "") << c.name;
    ASSERT_EQ(w.ui.messages.size(), 1u);
    EXPECT_EQ(w.ui.messages[0].text, c.message);
    EXPECT_EQ(w.ui.messages[0].kind, kMessageError);
    EXPECT_TRUE(isErased(w.buffer)) << c.name;
    EXPECT_EQ(w.ui.loadedFileLabel, "");
    EXPECT_EQ(w.ui.status, "HEX file not loaded!");
    EXPECT_FALSE(w.ui.locked);
    // Even a failing load locks once and unlocks again.
    EXPECT_EQ(w.ui.lockCount, 1);
    // The folder is remembered even though the file did not load.
    EXPECT_EQ(w.lastPath, folder.folder());
    EXPECT_EQ(w.settings.texts["Last Path"], folder.folder());
  }
}

TEST(HexCommands, OpenShowsALongPathShortened) {
  test::TempFolder folder;
  // The 80-character name alone passes 70 characters, so the label is "... " plus the last 70
  // characters of the path.
  const std::string deep = folder.file(std::string(80, 'n') + ".hex");
  test::writeFile(deep, ":00000001FF\r\n");
  Window w;
  w.ui.nextOpenPath = deep;
  w.open();
  EXPECT_EQ(w.ui.loadedFileLabel, "... " + deep.substr(deep.size() - 70));
}

TEST(HexCommands, SaveWritesTheBufferAndNamesTheFile) {
  test::TempFolder folder;
  Window w;
  w.buffer.flash[1] = 0x0123;
  w.buffer.eeprom[0] = 0x42;
  // No nextSavePath yet, so the dialog is cancelled: no lock is taken and nothing is written to
  // the settings.
  EXPECT_EQ(w.save(), "");  // cancelled: nothing happens
  EXPECT_EQ(w.ui.dialogs.size(), 1u);
  EXPECT_EQ(w.ui.dialogs[0].title, "Save Buffer As");
  EXPECT_EQ(w.ui.dialogs[0].filter, kFilter);
  EXPECT_EQ(w.ui.dialogs[0].initialFolder, "/start/folder/");
  EXPECT_EQ(w.settings.writes, 0);
  EXPECT_EQ(w.ui.lockCount, 0);

  w.ui.nextSavePath = folder.file("out.hex");
  EXPECT_EQ(w.save(), folder.file("out.hex"));
  // The file holds exactly what hexFileText makes of the buffer.
  EXPECT_EQ(test::readFile(folder.file("out.hex")), hexFileText(w.buffer));
  EXPECT_TRUE(w.ui.messages.empty());  // a new file needs no question
  EXPECT_EQ(w.ui.status, "HEX file saved.");
  EXPECT_EQ(w.ui.loadedFileLabel, folder.file("out.hex"));
  EXPECT_EQ(w.lastPath, folder.folder());
  EXPECT_EQ(w.settings.texts["Last Path"], folder.folder());
  EXPECT_EQ(w.ui.lockCount, 1);
  EXPECT_FALSE(w.ui.locked);
}

TEST(HexCommands, SaveSaysAFileIsReadOnlyAndStillReplacesItOnYes) {
  test::TempFolder folder;
  const std::string path = folder.file("locked.hex");
  test::writeFile(path, ":00000001FF\r\n");
  // Mode 0444 makes the file read-only for its owner.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);

  Window w;
  w.buffer.flash[0] = 0;
  w.ui.nextSavePath = path;
  // The single queued answer, Yes, answers the read-only question, after which the file is
  // replaced.
  w.ui.messageAnswers = {kAnswerYes};
  w.save();
  ASSERT_EQ(w.ui.messages.size(), 1u);
  EXPECT_EQ(w.ui.messages[0].text, "The file " + path + " is read-only.\r\nDo you want to overwrite it?");
  EXPECT_EQ(w.ui.messages[0].kind, kMessageQuestion);
  EXPECT_EQ(test::readFile(path), hexFileText(w.buffer));
  EXPECT_EQ(w.ui.status, "HEX file saved.");
}

TEST(HexCommands, SaveAsksBeforeReplacingAFile) {
  test::TempFolder folder;
  const std::string path = folder.file("old.hex");
  const std::string oldContents = ":00000001FF\r\n";
  test::writeFile(path, oldContents);

  Window w;
  w.buffer.flash[0] = 0;
  w.ui.nextSavePath = path;
  // Answering No to the overwrite question keeps the old contents, takes no lock and sets no
  // status.
  w.ui.messageAnswers = {kAnswerNo};
  EXPECT_EQ(w.save(), "");
  ASSERT_EQ(w.ui.messages.size(), 1u);
  EXPECT_EQ(w.ui.messages[0].text, "Do you want to overwrite file " + path + "?");
  EXPECT_EQ(w.ui.messages[0].kind, kMessageQuestion);
  EXPECT_EQ(test::readFile(path), oldContents);
  EXPECT_EQ(w.ui.lockCount, 0);
  EXPECT_TRUE(w.ui.statusHistory.empty());
  EXPECT_EQ(w.lastPath, folder.folder());  // the folder is remembered all the same

  w.ui.messageAnswers = {kAnswerYes};
  EXPECT_EQ(w.save(), path);
  // The host keeps the first question, so the second question brings the count to two.
  EXPECT_EQ(w.ui.messages.size(), 2u);
  EXPECT_EQ(test::readFile(path), hexFileText(w.buffer));
  EXPECT_EQ(w.ui.status, "HEX file saved.");
  // Replacing the file leaves no other file next to old.hex.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"old.hex"});
}

TEST(HexCommands, SaveFailureKeepsTheOldFileAndUnlocks) {
  test::TempFolder folder;
  const std::string existing = folder.file("keep.hex");
  const std::string oldContents = record("02000000AB2A") + "\r\n:00000001FF\r\n";
  test::writeFile(existing, oldContents);
  ::mkdir(folder.file("dir.hex").c_str(), 0700);

  struct Case {
    std::string path;
    std::string reason;
    bool fileTooLarge;
  };
  // The cases are a missing parent folder, a path that is a folder, and a write to keep.hex cut
  // off by the file size limit.
  const Case cases[] = {
      {folder.file("no/such/folder/x.hex"), "No such file or directory", false},
      {folder.file("dir.hex"), "Is a directory", false},
      {existing, "File too large", true},
  };
  for (const Case& c : cases) {
    Window w;
    // 2048 words of 1555h give text far longer than the 1000-byte limit set below.
    for (std::size_t i = 0; i < w.buffer.flash.size(); ++i) w.buffer.flash[i] = 0x1555;
    w.ui.loadedFileLabel = "label before";
    w.ui.nextSavePath = c.path;
    // RLIMIT_FSIZE is lowered to 1000 bytes so that writing past it fails with "File too large".
    // SIGXFSZ, whose default action ends the process, is ignored meanwhile. Both are restored
    // right after the save, so later tests run without the limit.
    if (c.fileTooLarge) {
      rlimit saved{};
      ::getrlimit(RLIMIT_FSIZE, &saved);
      const auto handler = ::signal(SIGXFSZ, SIG_IGN);
      rlimit lowered = saved;
      lowered.rlim_cur = 1000;
      ::setrlimit(RLIMIT_FSIZE, &lowered);
      EXPECT_EQ(w.save(), "");
      ::setrlimit(RLIMIT_FSIZE, &saved);
      ::signal(SIGXFSZ, handler);
    } else {
      EXPECT_EQ(w.save(), "") << c.path;
    }
    // back() is used because, for keep.hex, an overwrite question comes before the error.
    ASSERT_FALSE(w.ui.messages.empty()) << c.path;
    EXPECT_EQ(w.ui.messages.back().text, "The file " + c.path + " could not be saved:\r\n" + c.reason + ".");
    EXPECT_EQ(w.ui.messages.back().kind, kMessageError);
    EXPECT_FALSE(w.ui.locked);
    EXPECT_EQ(w.ui.lockCount, 1);
    EXPECT_EQ(w.ui.status, "HEX file not saved!");
    // A failed save leaves the label as it found it.
    EXPECT_EQ(w.ui.loadedFileLabel, "label before");
  }
  // The file cut off by the size limit still holds its old contents.
  EXPECT_EQ(test::readFile(existing), oldContents);
  // No failure leaves a new file behind.
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"dir.hex", "keep.hex"}));
}

TEST(HexCommands, SavedBuffersOpenAgainUnchanged) {
  test::TempFolder folder;
  Window w;
  // Word 1233 is the highest word set, so the reload counts 1234 words and shows 1.20K.
  w.buffer.flash[0] = 0x2800;
  w.buffer.flash[1233] = 0x0000;
  w.buffer.eeprom[255] = 0x7F;
  w.buffer.config = {0, 0x3FE4, 0x1EFF};
  const MemoryBuffer saved = w.buffer;
  w.ui.nextSavePath = folder.file("again.hex");
  w.save();
  // Erasing between the save and the open makes every value checked below come from the file.
  resetBuffer(w.buffer);
  w.ui.nextOpenPath = folder.file("again.hex");
  w.open();
  EXPECT_EQ(w.buffer.flash, saved.flash);
  EXPECT_EQ(w.buffer.eeprom, saved.eeprom);
  EXPECT_EQ(w.buffer.config, saved.config);
  EXPECT_EQ(w.ui.status, "Operation completed. Total 1234 (1.20K) program words loaded.");
  EXPECT_TRUE(w.ui.messages.empty());
}

TEST(HexCommands, ModelsWithoutFlashOrEepromNeitherCrashNorLoadAnything) {
  test::TempFolder folder;
  // Words 0 and 1 go to FLASH. After the extended address 0001, byte address E000h is word F000h.
  // With a size of 0 or -7, all three fall outside.
  test::writeFile(folder.file("data.hex"),
                  record("0400000034120000") + "\r\n" + record("020000040001") + "\r\n" + record("02E000001200") + "\r\n");
  // Zero and negative sizes, for FLASH and EEPROM alike.
  for (const std::int32_t size : {0, -7}) {
    Window w;
    w.buffer = erasedBuffer(size, size);
    w.ui.nextOpenPath = folder.file("data.hex");
    w.open();
    ASSERT_EQ(w.ui.messages.size(), 1u);
    EXPECT_EQ(w.ui.messages[0].text,
              "Warning!\r\nInput program file in Intel Hex Format contains errors.\r\nThere are data for 3 addresses "
              "out of range:\r\n0000, 0001, F000.\r\n");
    // Even then the buffer holds one erased FLASH word and one erased EEPROM byte.
    EXPECT_EQ(w.buffer.flash, std::vector<std::int32_t>{0x3FFF});
    EXPECT_EQ(w.buffer.eeprom, std::vector<std::int32_t>{0xFF});
    EXPECT_EQ(w.ui.status, "Operation completed. Total 0 (0K) program words loaded.");

    w.ui.nextSavePath = folder.file("empty.hex");
    w.save();
    // The file holds only the extended address record, the two erased configuration words at 8007h
    // and 8008h, and the end record.
    EXPECT_EQ(test::readFile(folder.file("empty.hex")), ":020000040001F9\r\n:04000E00FF3FFF3F72\r\n:00000001FF\r\n");
    EXPECT_FALSE(w.ui.locked);
  }
}

}  // namespace
}  // namespace halvren
