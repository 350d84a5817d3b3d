#pragma once
// settheme of the main window (Form1) and of the "Select Microcontroller" dialog
// (Form5), and the model list's highlight. The windows' own settheme methods call
// these; the controls are found by their object names:
//
//   Form1: label_ime, label_info, Label1, Label3, Label4, Label5, Label7, label_vpp,
//          lfix_0, lfix_1, label_hex, label_status, label_conf_0, label_conf_1
//   Form5: opcija_1 ... opcija_70 (entry k shows model k)
//
// A control that is missing is skipped.
#include "ui/theme_table.h"

class QWidget;

namespace halvren {

void PaintMainWindow(QWidget* form1, const ThemePalette& palette);

// The dialog's window background only; its entries are coloured by the highlight.
void PaintModelDialog(QWidget* form5, const ThemePalette& palette);

// Entry `chosen` (1-based model number) gets the selected colours, every other entry
// the field colours.
void HighlightModelList(QWidget* form5, int chosen, const ThemePalette& palette);

}  // namespace halvren
