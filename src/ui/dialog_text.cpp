#include "ui/dialog_text.h"

namespace halvren {

QString displayText(const std::string& text) {
  QString shown = QString::fromStdString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

QString clipboardText(const std::string& text) {
#ifdef _WIN32
  return QString::fromStdString(text);
#else
  return displayText(text);
#endif
}

}  // namespace halvren
