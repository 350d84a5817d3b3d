// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Faces of the windows and of the message and input boxes: "Microsoft Sans Serif", or a
// face of like metrics where it is missing (Liberation Sans, which is Arial's; DejaVu
// Sans runs about a fifth wider and cuts the texts the fields were sized for).
#include <QFont>

namespace halvren {

QFont dialogTextFont();    // 9 pt, message and prompt text
QFont dialogButtonFont();  // 8.25 pt, buttons
QFont windowFont();        // 8.25 pt, the main window's labels, buttons and menus

}  // namespace halvren
