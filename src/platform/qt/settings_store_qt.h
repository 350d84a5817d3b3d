// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-user settings store "Tarvane Halvren" over QSettings.
//
// Where it lives:
//   Linux:   $XDG_CONFIG_HOME/Tarvane Halvren.conf (normally ~/.config), an INI file.
//   Windows: the registry key HKEY_CURRENT_USER\Software\Tarvane Halvren.
//
// Text and number values are kept apart, so a value of one kind never reads as the
// other. In the registry the value type does that (REG_SZ text, REG_DWORD number). In
// the INI file text values stand in [General] and numbers in [Numbers]:
//
//   [General]
//   Last%20Path=/home/me/hex/
//   COM7%20Device=/dev/pts/3
//   [Numbers]
//   Serial%20Port%20Number=7
//
// Qt writes a blank in a name as %20; a hand-written blank is read as well. A
// hand-written text holding a comma must be in double quotes (Qt reads an unquoted
// one as a list, which is not text and so is replaced by the default). A number
// reads only as plain decimal digits within 32 bits. Value names must not contain
// "/" or "\", which QSettings takes as group separators.
//
// Every call opens the store, acts and syncs; nothing is kept between calls, so a
// value another program wrote in the meantime (the simulator's "COMn Device") is seen
// at the next read. No call reports a failure: a value that cannot be read gives the
// default, which is written back; a write that fails is lost. A damaged file does not
// stop the program: what Qt cannot parse is skipped, and the next write rewrites the
// file from what was readable plus the defaults.
//
// Only a regular file of at most kMaxSettingsFileBytes (or none yet) is used. Anything
// else in its place (a FIFO, a device, a folder) is never opened nor written over: every
// read gives the default, every write is dropped, and standard error says so once.
//
// Usable from any program with a QCoreApplication (or none): no window is involved.
#include <QString>

#include "platform/app_identity.h"
#include "platform/settings_store.h"

namespace halvren {

// Texts longer than this read as missing.
inline constexpr int kMaxSettingTextLength = 254;
// A larger settings file is left alone; a real one holds a few hundred bytes.
inline constexpr long long kMaxSettingsFileBytes = 1024 * 1024;

class QtSettingsStore : public SettingsStore {
 public:
  // ReadOnly: reads as usual but never touches the store; a value that cannot be read
  // gives the default without writing it, and writes and removals are dropped (for the
  // command line, which takes the window's choices and leaves them as they are).
  enum class Access { ReadWrite, ReadOnly };
  explicit QtSettingsStore(Access access = Access::ReadWrite) : readOnly_(access == Access::ReadOnly) {}

  // Creates the store when it does not exist (an empty file, or the registry key);
  // an existing store is left untouched.
  void EnsureSettingsKey();

  std::string ReadTextSetting(const std::string& name, const std::string& defaultText) override;
  std::int32_t ReadNumberSetting(const std::string& name, std::int32_t defaultValue) override;
  std::string ReadOptionalTextSetting(const std::string& name) override;
  void WriteTextSetting(const std::string& name, const std::string& text) override;
  void WriteNumberSetting(const std::string& name, std::int32_t value) override;

  // Removes the value of that name, of either kind (for tools that undo their own
  // entry, such as the simulator's COM mapping).
  void RemoveSetting(const std::string& name);

  // The file (or registry path) the store lives in, for messages and documentation.
  static QString location();

 private:
  // The store's file is usable; notes on standard error once per file when it is not.
  bool usable();
  QString notedPath_;
  bool readOnly_;
};

}  // namespace halvren
