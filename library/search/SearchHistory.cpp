/*
 * Encoding drops empty entries and stops at the limit; decoding reads ";;" as a literal ";" and a
 * single ";" as the end of an entry.
 */
#include "library/search/SearchHistory.h"

QString EncodeSearchHistory(const QStringList& entries) {
  QStringList kept;
  for (const QString& entry : entries) {
    // The limit counts only the entries kept, so skipped empty ones do not use it up.
    if (kept.size() == kSearchHistoryLimit) break;
    if (entry.isEmpty()) continue;
    QString escaped = entry;
    kept << escaped.replace(u';', QStringLiteral(";;"));
  }
  return kept.join(u';');
}

QStringList DecodeSearchHistory(const QString& text) {
  QStringList entries;
  QString entry;
  auto finish = [&entries, &entry] {
    if (!entry.isEmpty() && entries.size() < kSearchHistoryLimit) entries << entry;
    entry.clear();
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) != u';') {
      entry += text.at(i);
    } else if (i + 1 < text.size() && text.at(i + 1) == u';') {
      entry += u';';
      ++i;
    } else {
      finish();
    }
  }
  finish();
  return entries;
}
