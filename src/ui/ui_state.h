// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the windows and dialogs share for the whole run: the colour theme in force and
// the record the modal dialogs exchange with their callers. The application's state
// holds the one the program uses; tests make their own.
#include "ui/dialog_state.h"
#include "ui/theme_state.h"

namespace halvren {

struct UiState {
  ThemeState theme;
  DialogState dialog;
};

}  // namespace halvren
