// SPDX-License-Identifier: GPL-3.0-or-later
#include "buffer/hex_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include "buffer/hex_reader.h"
#include "buffer/hex_writer.h"

namespace halvren {
namespace {

// Most characters shortPath keeps before it cuts the front off a path.
constexpr std::size_t kShortPathCharacters = 70;

// Splits a chosen path after its last '/': the folder (with the '/') and the file name.
void splitChosenPath(const std::string& path, std::string& folder, std::string& name) {
  // A path without '/' gives an empty folder and the whole path as the name, so lastPath becomes
  // empty.
  const std::size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// The setting is written at each choice, even when the overwrite question or the load that follows
// fails.
void rememberFolder(const std::string& folder, SettingsStore& settings, std::string& lastPath) {
  lastPath = folder;
  settings.WriteTextSetting(kLastPathSetting, lastPath);
}

bool isRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string overwriteQuestion(const std::string& path) {
  // A read-only file is replaced all the same (a new file takes its place); the user
  // decides knowing it.
  struct stat info {};
  // The write bits are checked besides access(), since access() reports a file with no write bits
  // as writable to the superuser.
  const bool noWriteBits = ::stat(path.c_str(), &info) == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  if (noWriteBits || ::access(path.c_str(), W_OK) != 0)
    return "The file " + path + " is read-only.\r\nDo you want to overwrite it?";
  return "Do you want to overwrite file " + path + "?";
}

// UTF-8 continuation bytes have the form 10xxxxxx; only the other bytes start a character.
bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string shortPath(const std::string& path) {
  std::size_t characters = 0;
  for (const char c : path)
    if (!isUtf8Continuation(c)) ++characters;
  if (characters <= kShortPathCharacters) return path;
  // skip counts the characters to drop; the loop stops at the lead byte of the first one kept.
  // With 72 characters, skip is 2, the first two lead bytes pass and the third starts the kept 70.
  std::size_t skip = characters - kShortPathCharacters;
  std::size_t start = 0;
  for (; start < path.size(); ++start)
    if (!isUtf8Continuation(path[start]) && skip-- == 0) break;
  return "... " + path.substr(start);
}

std::string kiloWordsText(std::int32_t words) {
  // Widened to 64 bits so that negating the least 32-bit value cannot overflow.
  std::int64_t magnitude = words;
  std::string sign;
  if (magnitude < 0) {
    sign = "-";
    magnitude = -magnitude;
  }
  const std::int64_t whole = magnitude / 1024;
  // k / 1024 has at most ten decimals: k x 10^10 / 1024 is a whole number.
  std::string fraction = std::to_string(magnitude % 1024 * 9765625);
  fraction.insert(0, 10 - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (fraction.empty()) return sign + std::to_string(whole);
  return sign + (whole == 0 ? std::string() : std::to_string(whole)) + "." + fraction;
}

std::string wordsLoadedStatus(std::int32_t words) {
  // The first four characters are taken with no rounding: 1234 words are 1.205078125K, shown as
  // "1.20".
  return "Operation completed. Total " + std::to_string(words) + " (" + kiloWordsText(words).substr(0, 4) +
         "K) program words loaded.";
}

bool openHexFile(const std::string& fileName, const std::string& lastPath, MemoryBuffer& buffer, UiHost& ui) {
  ui.disable();
  // The file's words land on an erased image; wordsLoaded starts from zero so that only this
  // file's words count.
  resetBuffer(buffer);
  buffer.wordsLoaded = 0;
  const std::string path = lastPath + fileName;
  const bool loaded = readHexFile(path, buffer, ui);
  if (loaded) {
    ui.updatedisplay();
    ui.setLoadedFileLabel(shortPath(path));
    ui.setStatus(wordsLoadedStatus(buffer.wordsLoaded));
  } else {
    // Nothing of a faulty file stays in the buffer.
    resetBuffer(buffer);
    ui.updatedisplay();
    ui.setLoadedFileLabel("");
    ui.setStatus("HEX file not loaded!");
  }
  ui.enable();
  return loaded;
}

std::string OpenHexFileCommand(UiHost& ui, SettingsStore& settings, MemoryBuffer& buffer, std::string& lastPath) {
  // An empty path means the dialog was cancelled.
  const std::string path = ui.chooseFileToOpen("Select HEX File To Open", kHexFileFilter, lastPath);
  if (path.empty()) return {};
  return OpenHexFilePath(ui, settings, buffer, lastPath, path);
}

std::string OpenHexFilePath(UiHost& ui, SettingsStore& settings, MemoryBuffer& buffer, std::string& lastPath,
                            const std::string& path) {
  std::string folder, name;
  splitChosenPath(path, folder, name);
  // The folder is remembered before the load, so it is kept even when the file then fails to load.
  rememberFolder(folder, settings, lastPath);
  return openHexFile(name, lastPath, buffer, ui) ? lastPath + name : std::string();
}

std::string SaveBufferAsCommand(UiHost& ui, SettingsStore& settings, const MemoryBuffer& buffer,
                                std::string& lastPath) {
  const std::string path = ui.chooseFileToSave("Save Buffer As", kHexFileFilter, lastPath);
  if (path.empty()) return {};
  std::string folder, name;
  splitChosenPath(path, folder, name);
  rememberFolder(folder, settings, lastPath);
  // Only an existing regular file prompts; any answer but Yes stops, with the folder already
  // remembered.
  if (isRegularFile(path) && ui.ShowMessage(overwriteQuestion(path), kMessageQuestion) != kAnswerYes)
    return {};
  ui.disable();
  // The old file is replaced only by a complete new one, and the label names the file
  // only once it holds the buffer.
  const FileWriteResult written = writeHexFile(path, buffer);
  // The label changes only after a successful write; on failure it still names the file it named
  // before.
  if (written.ok) {
    ui.setLoadedFileLabel(shortPath(path));
    ui.enable();
    ui.setStatus("HEX file saved.");
    return path;
  }
  // The reason is the system's error text from the write.
  ui.ShowMessage("The file " + path + " could not be saved:\r\n" + written.reason + ".", kMessageError);
  ui.enable();
  ui.setStatus("HEX file not saved!");
  return {};
}

}  // namespace halvren
