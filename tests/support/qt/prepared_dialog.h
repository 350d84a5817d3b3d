// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A message or input box laid out for a text, as its Show function does before showing
// it, for tests that measure the layout without opening the dialog.
#include <string>

#include "ui/ui_state.h"

namespace halvren::test {

// Puts `text` in the dialog state the box reads and lays the box out for it.
template <class Dialog>
void PrepareFor(Dialog& dialog, UiState& ui, const std::string& text) {
  ui.dialog.dialogText = text;
  dialog.prepare_display();
}

// The same for a message box of the given kind.
template <class Dialog>
void PrepareFor(Dialog& dialog, UiState& ui, const std::string& text, MessageKind kind) {
  ui.dialog.messageKind = kind;
  PrepareFor(dialog, ui, text);
}

}  // namespace halvren::test
