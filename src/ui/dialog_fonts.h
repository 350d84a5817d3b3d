#pragma once
// Faces of the message and input boxes: "Microsoft Sans Serif", or a like sans-serif
// face where it is missing.
#include <QFont>

namespace halvren {

QFont dialogTextFont();    // 9 pt, message and prompt text
QFont dialogButtonFont();  // 8.25 pt, buttons

}  // namespace halvren
