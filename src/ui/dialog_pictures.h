// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The four 48 x 48 pictures of the message box, drawn at run time.
#include <QPixmap>

namespace halvren {

enum class DialogPicture { Ok, Question, Error, Information };

inline constexpr int kDialogPictureSize = 48;

// Green tick; white question mark on a blue disc; white cross on a red disc; white
// "i" on a blue disc. Transparent around the shape.
QPixmap drawDialogPicture(DialogPicture picture);

}  // namespace halvren
