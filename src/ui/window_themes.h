#pragma once
// settheme of the main window (MainWindow). The controls are found by their object names;
// the two configuration captions and the two configuration values each share one name,
// in order:
//
//   label_ime, label_info, Label1, Label3, Label4, Label5, Label7, label_vpp,
//   lfix (2), label_hex, label_status, label_conf (2)
//
// A control that is missing is skipped.
#include "ui/theme_table.h"

class QWidget;

namespace halvren {

void PaintMainWindow(QWidget* form1, const ThemePalette& palette);

}  // namespace halvren
