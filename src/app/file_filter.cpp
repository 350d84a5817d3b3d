// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/file_filter.h"

#include <QStringList>

namespace halvren {

QString QtFileFilter(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  QStringList entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    // Several patterns are separated by ";" in the core's form and by blanks in Qt's.
    // "*.*" means every file on Windows; Qt takes it literally, which hides names
    // without a dot, so it becomes "*".
    QStringList patternList = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& pattern : patternList) {
      if (pattern == QStringLiteral("*.*")) pattern = QStringLiteral("*");
    }
    const QString patterns = patternList.join(QLatin1Char(' '));
    const QString written = QLatin1Char('(') + parts[i + 1] + QLatin1Char(')');
    if (description.contains(written)) {
      entries << QString(description).replace(written, QLatin1Char('(') + patterns + QLatin1Char(')'));
    } else {
      entries << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
  }
  if (entries.isEmpty() && !filter.empty()) entries << QString::fromStdString(filter);
  return entries.join(QStringLiteral(";;"));
}

}  // namespace halvren
