// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Messages and prompts arrive with "\r\n" between lines.
#include <QString>
#include <string>

namespace halvren {

// For a label or text field: "\r\n" becomes a line break.
QString displayText(const std::string& text);

// For the clipboard: "\n" line ends, so the copy pastes cleanly into the user's editor.
QString clipboardText(const std::string& text);

}  // namespace halvren
