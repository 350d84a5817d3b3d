// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/settings_store_qt.h"
#include "devices/model_restore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <fstream>
#include <chrono>
#include <filesystem>
#include <limits>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace halvren {
namespace {

// Points the user's store at a fresh folder for each test and back afterwards.
class QtSettingsStoreTest : public ::testing::Test {
 protected:
  // Redirects the native-format user-scope path to the temporary folder, so every store file in
  // the test lands there. The ASSERT stops the test before any file could be written into the real
  // configuration folder.
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home_.path());
  }
  // Puts the user-scope path back to the generic configuration folder, so later tests in this
  // process do not keep using the deleted temporary folder.
  void TearDown() override {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  }

  QString storeFile() const { return home_.filePath("Tarvane Halvren.conf"); }

  // Truncates and writes raw bytes, so a test can set up a hand-written or damaged file exactly as
  // given.
  void writeStoreFile(const QByteArray& bytes) const {
    QFile file(storeFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }

  QByteArray storeFileBytes() const {
    QFile file(storeFile());
    // A missing file and an empty file both give an empty array here; the test of optional reads
    // relies on that.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // The store file as a program starting afresh parses it: a copy under another name,
  // so nothing this process remembers about the original is involved.
  QVariant valueOnDisk(const QString& key, QSettings::Status* status = nullptr) {
    // copies_ gives every call a new file name, so a copy made by an earlier call is never parsed
    // again.
    const QString copy = home_.filePath(QStringLiteral("copy-%1.conf").arg(copies_++));
    QFile::copy(storeFile(), copy);
    QSettings settings(copy, QSettings::NativeFormat);
    // Reports the parse status of this copy; the damaged-file test uses it to confirm that the
    // file really fails to parse.
    if (status != nullptr) *status = settings.status();
    return settings.value(key);
  }

  QTemporaryDir home_;
  int copies_ = 0;
  QtSettingsStore store;
};

// location() must point at the file in the redirected folder. EnsureSettingsKey creates the file
// only when it is absent, so a second call leaves a filled store byte for byte the same.
TEST_F(QtSettingsStoreTest, LivesInTheUsersConfigurationFolder) {
  EXPECT_EQ(QtSettingsStore::location(), storeFile());
  EXPECT_FALSE(QFile::exists(storeFile()));
  store.EnsureSettingsKey();
  EXPECT_TRUE(QFile::exists(storeFile()));
  store.WriteTextSetting("Last Path", "/home/me/");
  const QByteArray before = storeFileBytes();
  store.EnsureSettingsKey();  // an existing store is left as it is
  EXPECT_EQ(storeFileBytes(), before);
  EXPECT_EQ(store.ReadTextSetting("Last Path", "x"), "/home/me/");
}

// Reading a missing setting stores the given default, so a second read with a different default
// returns the first one.
TEST_F(QtSettingsStoreTest, FirstRunStoresEveryDefaultAskedFor) {
  // Each setting read with its default, then again with another: the first was stored.
  struct TextCase {
    const char* name;
    const char* first;
    const char* other;
  };
  const TextCase texts[] = {{"Last Path", "/opt/halvren/", "other"},
                            {"Microcontroller Model", "1", "9"},
                            {"Serial Port Baud Rate", "56000", "9"},
                            {"Color Theme", "Original Lite", "other"}};
  for (const TextCase& c : texts) EXPECT_EQ(store.ReadTextSetting(c.name, c.first), c.first);
  EXPECT_EQ(store.ReadNumberSetting("Serial Port Number", 2), 2);
  EXPECT_EQ(store.ReadNumberSetting("Mouse Wheel Enabled", 1), 1);
  for (const TextCase& c : texts) EXPECT_EQ(store.ReadTextSetting(c.name, c.other), c.first) << c.name;
  EXPECT_EQ(store.ReadNumberSetting("Serial Port Number", 9), 2);
  EXPECT_EQ(store.ReadNumberSetting("Mouse Wheel Enabled", 9), 1);

  // And they are in the file, each kind in its place.
  EXPECT_EQ(valueOnDisk("Last Path").toString(), "/opt/halvren/");
  EXPECT_EQ(valueOnDisk("Color Theme").toString(), "Original Lite");
  // Numbers are stored under the Numbers group and texts at the top level, so the same name can be
  // checked in each place separately.
  EXPECT_EQ(valueOnDisk("Numbers/Serial Port Number").toString(), "2");
  EXPECT_EQ(valueOnDisk("Numbers/Mouse Wheel Enabled").toString(), "1");
  EXPECT_FALSE(valueOnDisk("Serial Port Number").isValid());
}

// Sixteen optional reads of missing keys store nothing, so the file that EnsureSettingsKey created
// stays empty.
TEST_F(QtSettingsStoreTest, OptionalTextIsReadWithoutWritingAnything) {
  store.EnsureSettingsKey();
  for (int n = 1; n <= 16; ++n) EXPECT_EQ(store.ReadOptionalTextSetting("COM" + std::to_string(n) + " Device"), "");
  EXPECT_EQ(storeFileBytes(), QByteArray());
  store.WriteTextSetting("COM7 Device", "/dev/pts/3");
  const QByteArray written = storeFileBytes();
  EXPECT_EQ(store.ReadOptionalTextSetting("COM7 Device"), "/dev/pts/3");
  // A number written under a device key goes to the Numbers group, where the optional text read
  // does not look.
  store.WriteNumberSetting("COM8 Device", 5);  // a number is no device path
  EXPECT_EQ(store.ReadOptionalTextSetting("COM8 Device"), "");
  EXPECT_FALSE(valueOnDisk("COM8 Device").isValid());
  // Spaces in key names are written to the file as %20.
  EXPECT_TRUE(written.contains("COM7%20Device=/dev/pts/3"));
}

// The store follows the user-scope path as it stands at each call, and creates any missing folders
// on the way to it.
TEST_F(QtSettingsStoreTest, MissingConfigurationFolderIsCreated) {
  const QString folder = home_.filePath(QStringLiteral("not/there/yet"));
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
  EXPECT_EQ(store.ReadTextSetting("Color Theme", "Original Lite"), "Original Lite");
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Tarvane Halvren.conf")));
  // Moving the path in the middle of the test shows that the store does not keep the folder it saw
  // first.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home_.filePath(QStringLiteral("other/folder")));
  store.EnsureSettingsKey();
  EXPECT_TRUE(QFile::exists(home_.filePath(QStringLiteral("other/folder/Tarvane Halvren.conf"))));
}

// The texts include ones shaped like QSettings' own @Variant and @ByteArray encodings, a lone
// "true", a literal "%20", control characters, non-ASCII letters, and 254 characters, which is the
// longest text that still reads back.
TEST_F(QtSettingsStoreTest, TextsAndNumbersReadBackAsWritten) {
  const std::string texts[] = {
      "", "plain", "/home/me/My HEX files/", "C:\\Users\\me\\hex\\", "a, b; c = d # e",
      "\"quoted\"", "  blanks around  ", "@Variant(not one)", "@ByteArray(x)", "true", "%20",
      "line\nbreak\ttab", "Ærø Ü ß 漢字 \xF0\x9F\x98\x80", std::string(254, 'x')};
  for (const std::string& text : texts) {
    store.WriteTextSetting("Last Path", text);
    EXPECT_EQ(store.ReadTextSetting("Last Path", "default"), text);
    EXPECT_EQ(valueOnDisk("Last Path").toString().toStdString(), text);
  }
  const std::int32_t numbers[] = {0, -1, 7, 56000, std::numeric_limits<std::int32_t>::max(),
                                  std::numeric_limits<std::int32_t>::min()};
  for (const std::int32_t number : numbers) {
    store.WriteNumberSetting("Serial Port Number", number);
    EXPECT_EQ(store.ReadNumberSetting("Serial Port Number", 42), number);
    // The file must hold the number as decimal text, both ends of the 32-bit range included.
    EXPECT_EQ(valueOnDisk("Numbers/Serial Port Number").toString().toInt(), number);
  }
}

// A text of 255 characters reads as missing, and the default then replaces it in the store.
TEST_F(QtSettingsStoreTest, TextsLongerThan254CharactersReadAsMissing) {
  const std::string path255(255, 'p');
  store.WriteTextSetting("Last Path", path255);
  EXPECT_EQ(store.ReadTextSetting("Last Path", "/opt/halvren/"), "/opt/halvren/");
  EXPECT_EQ(store.ReadTextSetting("Last Path", "other"), "/opt/halvren/");  // the default was written back

  // Characters are counted, not bytes: 254 two-byte letters are still readable.
  std::string wide;
  // 254 letters of two bytes each make 508 bytes; because the limit counts characters, this text
  // is still within it.
  for (int i = 0; i < 254; ++i) wide += "\xC3\xA9";
  store.WriteTextSetting("Last Path", wide);
  EXPECT_EQ(store.ReadTextSetting("Last Path", "x"), wide);
  store.WriteTextSetting("Last Path", wide + "\xC3\xA9");
  EXPECT_EQ(store.ReadTextSetting("Last Path", "x"), "x");
}

// Each key holds one kind at a time. A read of the wrong kind stores its own default, so after the
// text read with default "none" no number is left on disk.
TEST_F(QtSettingsStoreTest, KindsAreKeptApart) {
  // A number setting holding text reads as missing; its default replaces the text.
  store.WriteTextSetting("Serial Port Number", "7");
  EXPECT_EQ(store.ReadNumberSetting("Serial Port Number", 2), 2);
  EXPECT_EQ(store.ReadNumberSetting("Serial Port Number", 9), 2);
  EXPECT_EQ(store.ReadTextSetting("Serial Port Number", "none"), "none");
  EXPECT_FALSE(valueOnDisk("Numbers/Serial Port Number").isValid());

  // A text setting holding a number reads as missing too.
  store.WriteNumberSetting("Color Theme", 3);
  EXPECT_EQ(store.ReadTextSetting("Color Theme", "Original Lite"), "Original Lite");
  EXPECT_FALSE(valueOnDisk("Numbers/Color Theme").isValid());
}

// RemoveSetting finds the key under whichever kind it was stored as, and leaves every other key
// untouched.
TEST_F(QtSettingsStoreTest, RemoveSettingTakesOutEitherKind) {
  store.WriteTextSetting("COM7 Device", "/dev/pts/3");
  store.WriteNumberSetting("Serial Port Number", 7);
  store.WriteTextSetting("Color Theme", "Dark");
  store.RemoveSetting("COM7 Device");
  store.RemoveSetting("Serial Port Number");
  EXPECT_FALSE(valueOnDisk("COM7 Device").isValid());
  EXPECT_FALSE(valueOnDisk("Numbers/Serial Port Number").isValid());
  EXPECT_EQ(valueOnDisk("Color Theme").toString(), "Dark");
}

// With 39 models, only "1" to "39" are kept. "0", "40" and text that is not a number give model 1,
// and that 1 is also written back to the file.
TEST_F(QtSettingsStoreTest, StoredModelOutOfRangeIsCorrectedInTheFile) {
  const struct {
    const char* stored;
    int expected;
    const char* afterwards;
  } cases[] = {{"0", 1, "1"}, {"40", 1, "1"}, {"PIC16F1827", 1, "1"}, {"39", 39, "39"}, {"2", 2, "2"}};
  for (const auto& c : cases) {
    writeStoreFile(QByteArray("[General]\nMicrocontroller%20Model=") + c.stored + "\n");
    EXPECT_EQ(RestoreModelNumber(store, 39), c.expected) << c.stored;
    EXPECT_EQ(valueOnDisk("Microcontroller Model").toString().toStdString(), c.afterwards) << c.stored;
  }
}

// Blanks around a number are trimmed, so " 12 " reads as 12. QSettings reads an unquoted comma as
// a list and @ByteArray(...) as bytes, so neither counts as text. "yes", "0x10" and a value past
// the 32-bit range are not decimal 32-bit numbers.
TEST_F(QtSettingsStoreTest, HandWrittenValues) {
  writeStoreFile(
      "[General]\n"
      "COM7 Device=/dev/pts/3\n"
      "Last Path=/a,b/\n"
      "Color Theme=@ByteArray(Dark)\n"
      "[Numbers]\n"
      "Serial Port Number = 12 \n"
      "Mouse Wheel Enabled=yes\n"
      "A=0x10\n"
      "B=99999999999\n"
      "C=-2147483648\n");
  EXPECT_EQ(store.ReadTextSetting("COM7 Device", "none"), "/dev/pts/3");
  EXPECT_EQ(store.ReadNumberSetting("Serial Port Number", 2), 12);
  EXPECT_EQ(store.ReadNumberSetting("C", 0), std::numeric_limits<std::int32_t>::min());
  // What is not text or not a 32-bit decimal number reads as missing.
  EXPECT_EQ(store.ReadTextSetting("Last Path", "/opt/"), "/opt/");
  EXPECT_EQ(store.ReadTextSetting("Color Theme", "Original Lite"), "Original Lite");
  EXPECT_EQ(store.ReadNumberSetting("Mouse Wheel Enabled", 1), 1);
  EXPECT_EQ(store.ReadNumberSetting("A", 5), 5);
  EXPECT_EQ(store.ReadNumberSetting("B", 6), 6);
  // The unusable value is replaced on disk by the default it read as.
  EXPECT_EQ(valueOnDisk("Numbers/B").toString(), "6");
}

// A change written to the file after an earlier read is picked up on the next read, so no earlier
// read is served from memory.
TEST_F(QtSettingsStoreTest, ChangesMadeByAnotherProgramAreSeen) {
  store.WriteTextSetting("COM7 Device", "/dev/pts/3");
  EXPECT_EQ(store.ReadTextSetting("COM7 Device", ""), "/dev/pts/3");
  writeStoreFile("[General]\nCOM7%20Device=/dev/pts/14\n");
  EXPECT_EQ(store.ReadTextSetting("COM7 Device", ""), "/dev/pts/14");
}

// Lines before the damage still read, and settings lost to it give their defaults. Once the store
// has written back, the file parses without error and keeps both the surviving and the default
// values.
TEST_F(QtSettingsStoreTest, DamagedFileGivesDefaultsAndIsRepaired) {
  writeStoreFile(QByteArray("[General]\nColor%20Theme=Dark\n\x01\xff\xfe garbage\n[[[\n=x\nLast%20Path=@Variant(\x02\x03)\n"
                            "[Numbers\nSerial%20Port%20Number\n") +
                 QByteArray(200, '\0'));
  QSettings::Status status = QSettings::NoError;
  valueOnDisk("Color Theme", &status);
  ASSERT_EQ(status, QSettings::FormatError);  // the file really is damaged

  EXPECT_EQ(store.ReadTextSetting("Color Theme", "Original Lite"), "Dark");  // intact lines survive
  EXPECT_EQ(store.ReadTextSetting("Last Path", "/opt/"), "/opt/");
  EXPECT_EQ(store.ReadNumberSetting("Serial Port Number", 2), 2);

  EXPECT_EQ(valueOnDisk("Last Path", &status).toString(), "/opt/");
  EXPECT_EQ(status, QSettings::NoError);
  EXPECT_EQ(valueOnDisk("Color Theme").toString(), "Dark");
  EXPECT_EQ(valueOnDisk("Numbers/Serial Port Number").toString(), "2");
}

// With a folder in place of the file, reads give their defaults and a write leaves nothing that a
// later read can see.
TEST_F(QtSettingsStoreTest, UnreadableStoreGivesDefaults) {
  // A folder where the file should be: nothing can be read or written there.
  ASSERT_TRUE(QDir(home_.path()).mkdir("Tarvane Halvren.conf"));
  store.EnsureSettingsKey();
  EXPECT_EQ(store.ReadTextSetting("Last Path", "/opt/"), "/opt/");
  EXPECT_EQ(store.ReadNumberSetting("Serial Port Number", 2), 2);
  store.WriteTextSetting("Color Theme", "Dark");
  EXPECT_EQ(store.ReadTextSetting("Color Theme", "Original Lite"), "Original Lite");
  EXPECT_TRUE(QFileInfo(storeFile()).isDir());
}

// A fifo, a link to /dev/zero and a file one byte over the size limit are each refused. Defaults
// apply, writes are dropped, and exactly one message goes to stderr. The time check fails if
// opening the fifo blocks or reading /dev/zero never ends.
TEST_F(QtSettingsStoreTest, StoreFileThatIsNotARegularFileGivesDefaultsAndIsNeverWritten) {
  namespace fs = std::filesystem;
  const std::string path = storeFile().toStdString();
  struct Case {
    const char* what;
    void (*make)(const std::string& path);
    const char* problem;
  };
  const Case cases[] = {
      {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "it is not a regular file"},
      {"/dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, "it is not a regular file"},
      {"huge file",
       [](const std::string& p) {
         { std::ofstream(p, std::ios::binary) << "[General]\nColor%20Theme=Dark\n"; }
         // The file is grown to one byte past kMaxSettingsFileBytes; the expected message gives
         // that limit in bytes.
         fs::resize_file(p, static_cast<std::uintmax_t>(kMaxSettingsFileBytes) + 1);
       },
       "it is larger than 1048576 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removing the previous case's file first lets mkfifo and create_symlink succeed, since both
    // fail when the path already exists.
    fs::remove(path);
    c.make(path);
    // symlink_status does not follow the link, so the later comparison checks that the link itself
    // was not replaced by a regular file.
    const fs::file_status before = fs::symlink_status(path);
    // A size is taken only for a regular file; a fifo or a link has none to compare.
    const auto sizeBefore = fs::is_regular_file(before) ? fs::file_size(path) : 0;
    // A new store is built after the bad file exists, so nothing from an earlier case carries
    // over.
    QtSettingsStore fresh;
    const auto started = std::chrono::steady_clock::now();
    // Standard error is captured across every call, so the exact match below also proves that the
    // message appears only once.
    testing::internal::CaptureStderr();
    fresh.EnsureSettingsKey();
    EXPECT_EQ(fresh.ReadTextSetting("Color Theme", "Original Lite"), "Original Lite");
    EXPECT_EQ(fresh.ReadNumberSetting("Serial Port Number", 2), 2);
    fresh.WriteTextSetting("Last Path", "/home/me/");
    fresh.WriteNumberSetting("Model Number", 4);
    EXPECT_EQ(fresh.ReadTextSetting("Last Path", "/opt/"), "/opt/");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_EQ(errors, "Tarvane Halvren: the settings file " + path + " is not used, since " + c.problem +
                          "; the default settings apply and nothing is saved.\n");
    EXPECT_EQ(fs::symlink_status(path).type(), before.type());
    if (fs::is_regular_file(before)) {
      EXPECT_EQ(fs::file_size(path), sizeBefore);
    }
  }
}

}  // namespace
}  // namespace halvren

namespace halvren {
namespace {

// Reuses the redirected folder and its helpers for a store opened with read-only access.
class ReadOnlySettingsStoreTest : public QtSettingsStoreTest {};

// A read-only store reads what is stored and gives defaults for missing or unusable values, but
// never writes them back. Model 0 still reads as 1 while the file keeps the 0.
TEST_F(ReadOnlySettingsStoreTest, ReadsWhatIsStoredAndNeverWrites) {
  const QByteArray stored = "[General]\nSerial%20Port%20Baud%20Rate=19200\nMicrocontroller%20Model=0\n"
                            "[Numbers]\nSerial%20Port%20Number=7\n";
  writeStoreFile(stored);
  QtSettingsStore readOnly(QtSettingsStore::Access::ReadOnly);
  EXPECT_EQ(readOnly.ReadTextSetting("Serial Port Baud Rate", "56000"), "19200");
  EXPECT_EQ(readOnly.ReadNumberSetting("Serial Port Number", 2), 7);
  // Missing or unusable values give the default, as in the window, but stay as they are.
  EXPECT_EQ(readOnly.ReadTextSetting("COM7 Device", ""), "");
  // The baud rate is stored as text, so reading it as a number gives the default.
  EXPECT_EQ(readOnly.ReadNumberSetting("Serial Port Baud Rate", 5), 5);
  EXPECT_EQ(RestoreModelNumber(readOnly, 10), 1);
  readOnly.WriteTextSetting("Last Path", "/tmp/");
  readOnly.WriteNumberSetting("Serial Port Number", 3);
  readOnly.RemoveSetting("Serial Port Baud Rate");
  readOnly.EnsureSettingsKey();
  EXPECT_EQ(storeFileBytes(), stored);
}

// Even EnsureSettingsKey creates no file when the store is read-only.
TEST_F(ReadOnlySettingsStoreTest, CreatesNoStore) {
  QtSettingsStore readOnly(QtSettingsStore::Access::ReadOnly);
  readOnly.EnsureSettingsKey();
  EXPECT_EQ(readOnly.ReadNumberSetting("Serial Port Number", 4), 4);
  EXPECT_FALSE(QFile::exists(storeFile()));
}

}  // namespace
}  // namespace halvren
