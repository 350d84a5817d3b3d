// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about_box.h"

#include "platform/app_identity.h"
#include "platform/ui_host.h"
#include "ui/message_box.h"

namespace halvren {

std::string AboutText() {
  // The title comes first; the empty entries give blank lines in the box.
  const char* const lines[] = {
      kAppTitle,
      "Version 1.0",
      "Programmer for Microchip PIC16F1xxx microcontrollers",
      "",
      "Copyright (C) the Tarvane Halvren developers.",
      "Free to use and to pass on; provided without any warranty.",
      "",
      "Send bug reports and suggestions to:",
      "the Tarvane Halvren issue tracker.",
  };
  std::string text;
  for (const char* line : lines) {
    // Every line ends in "\r\n", the last included.
    text += line;
    text += "\r\n";
  }
  return text;
}

// The text is shown as a plain message, with no question or error kind.
void ShowAboutBox(UiState& ui, QWidget* parent) { ShowMessageBox(ui, AboutText(), kMessagePlain, parent); }

}  // namespace halvren
