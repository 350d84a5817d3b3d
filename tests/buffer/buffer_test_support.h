// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers of the buffer tests: a private temporary folder, whole-file access, HEX record
// text, buffers sized like real models and external tools run in a folder.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "buffer/hex_text.h"
#include "buffer/memory_buffer.h"

namespace halvren::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "halvren-buffer-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // The folder, ending with '/'.
  std::string folder() const { return path_ + "/"; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // The names of the entries in the folder, sorted.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

inline void writeFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  ASSERT_TRUE(out.good()) << path;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// ":" + record text + its checksum, the way a correct record is written.
inline std::string record(const std::string& text) { return ":" + text + recordChecksum(text); }

// The classic 14-bit map as the shipped device file gives it to PIC16F628A, PIC16F877A
// and the other classic models without calibration words.
inline constexpr MemoryMap kClassicMap{0x2000, 0x2006, 0x2007, 0, 0, 0x2100, -1, 0x2000};

// An erased buffer of a model with these sizes and two or three erased configuration
// words 3FFFh.
inline MemoryBuffer erasedBuffer(std::int32_t flashSize, std::int32_t eepromSize, std::int32_t configWords = 2) {
  MemoryBuffer buffer;
  buffer.flashSize = flashSize;
  buffer.eepromSize = eepromSize;
  buffer.configWords = configWords;
  buffer.configErased = {0, 0x3FFF, 0x3FFF, 0x3FFF};
  resetBuffer(buffer);
  return buffer;
}

struct CommandResult {
  int exitStatus = -1;
  std::string output;  // what the command wrote to stdout and stderr
};

// Runs a shell command in folder, its output captured.
inline CommandResult runIn(const TempFolder& folder, const std::string& command) {
  const std::string outputFile = folder.file(".command-output");
  const int status =
      std::system(("cd '" + folder.folder() + "' && { " + command + " ; } >'" + outputFile + "' 2>&1").c_str());
  CommandResult result;
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.output = readFile(outputFile);
  std::filesystem::remove(outputFile);
  return result;
}

}  // namespace halvren::test
