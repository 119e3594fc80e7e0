/*
 * Scans the keyword's pairs in order, and the first pair whose name before its first colon matches
 * gives the hint.
 */
#include "library/lists/MarkerHints.h"

#include <QStringList>

QString MarkerHintFor(const QString& keyword, const QString& elementName) {
  const QStringList pairs = keyword.split(QLatin1Char(';'));
  for (const QString& pair : pairs) {
    const qsizetype colon = pair.indexOf(QLatin1Char(':'));
    if (colon < 0 || pair.left(colon).compare(elementName, Qt::CaseInsensitive) != 0) continue;
    // Example: "ALBUM:a:b" gives "a=b".
    return pair.mid(colon + 1).replace(QLatin1Char(':'), QLatin1Char('='));
  }
  return QString();
}
