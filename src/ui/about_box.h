// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About box of the "Help" menu: a plain message with the program's name, rights
// and contact lines.
#include <string>

class QWidget;

namespace halvren {
struct UiState;
}

namespace halvren {

// Every line is followed by "\r\n"; the message box drops the final one.
std::string AboutText();

// menuabout: shows AboutText() as a plain message (green tick, "OK", left-aligned).
void ShowAboutBox(UiState& ui, QWidget* parent = nullptr);

}  // namespace halvren
