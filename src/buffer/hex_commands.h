// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The File menu's HEX commands, Open HEX File and Save Buffer As, as the main window runs
// them: the file dialogs, the folder remembered between them, the loaded-file label and the
// status texts. The window owns lastPath (the folder of the last chosen HEX file, ending
// with '/'; restored from the "Last Path" setting at start-up) and passes it in.
#include <cstdint>
#include <string>

#include "buffer/memory_buffer.h"
#include "platform/settings_store.h"
#include "platform/ui_host.h"

namespace halvren {

inline constexpr char kLastPathSetting[] = "Last Path";
inline constexpr char kHexFileFilter[] = "Intel HEX files (*.hex)|*.hex|All files (*.*)|*.*";

// Open HEX File (the menu item, and a click on the loaded-file label or its caption while
// the interface is unlocked): asks for a file, remembers its folder in lastPath and the
// settings, then openHexFile. Cancelling changes nothing. Returns the path of the file
// now loaded; empty when cancelled or when the file could not be loaded.
std::string OpenHexFileCommand(UiHost& ui, SettingsStore& settings, MemoryBuffer& buffer, std::string& lastPath);

// Open HEX File for a file already chosen (dropped on the window, picked from the recent
// files): remembers its folder as a choice in the dialog does, then openHexFile. Returns
// the path of the file now loaded; empty when it could not be loaded.
std::string OpenHexFilePath(UiHost& ui, SettingsStore& settings, MemoryBuffer& buffer, std::string& lastPath,
                            const std::string& path);

// Save Buffer As: asks for a file, remembers its folder, asks before replacing an existing
// file, writes the buffer. A failed write leaves any existing file as it was. Returns the
// path of the file written; empty when nothing was.
std::string SaveBufferAsCommand(UiHost& ui, SettingsStore& settings, const MemoryBuffer& buffer, std::string& lastPath);

// Loads lastPath + fileName into the erased buffer with the interface locked; afterwards
// the view, the loaded-file label and the status line tell the outcome. A faulty or
// unreadable file leaves the buffer erased. Returns whether the file was loaded.
bool openHexFile(const std::string& fileName, const std::string& lastPath, MemoryBuffer& buffer, UiHost& ui);

// The path as the loaded-file label shows it: itself up to 70 characters, otherwise
// "... " and its last 70 characters (counted as UTF-8 characters, never split).
std::string shortPath(const std::string& path);

// words / 1024 as the shortest exact decimal, "." as separator and no 0 before the point
// below 1: 2048 gives "2", 1536 "1.5", 100 ".09765625", 0 "0".
std::string kiloWordsText(std::int32_t words);

// "Operation completed. Total 1234 (1.20K) program words loaded."
std::string wordsLoadedStatus(std::int32_t words);

}  // namespace halvren
