// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// settheme of the main window (MainWindow). The controls are found by their object names;
// the configuration captions, the configuration values and the user ID values each
// share one name, in order:
//
//   label_ime, label_info, Label1, Label3, Label4, Label5, lids, Label7, label_vpp,
//   lfix (3), label_hex, label_status, label_conf (3), label_id (4)
//
// A control that is missing is skipped.
#include "ui/theme_table.h"

class QWidget;

namespace halvren {

void PaintMainWindow(QWidget* form1, const ThemePalette& palette);

}  // namespace halvren
