// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog_text.h"

namespace halvren {

// Only the "\r\n" pair is rewritten; a lone "\r" or "\n" passes through as it is.
QString displayText(const std::string& text) {
  QString shown = QString::fromStdString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

QString clipboardText(const std::string& text) {
  return displayText(text);
}

}  // namespace halvren
