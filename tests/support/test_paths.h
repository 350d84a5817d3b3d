// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the tests find the source tree, the build tree and the built programs.
#include <string>

namespace halvren::test {

inline std::string sourcePath(const std::string& relative) { return std::string(HALVREN_SOURCE_DIR) + "/" + relative; }
inline std::string binaryPath(const std::string& relative) { return std::string(HALVREN_BINARY_DIR) + "/" + relative; }
inline std::string simulatorPath() { return HALVREN_SIM_PATH; }
inline std::string applicationPath() { return HALVREN_APP_PATH; }

}  // namespace halvren::test
