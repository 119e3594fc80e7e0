/*
 * Checks the texts of update attributes, requiring a non-empty text of allowed characters, and
 * compares dotted versions part by part: numeric parts by value, others case-insensitively, with
 * trailing zero parts ignored.
 */
#include "foundation/updatefiles/UpdateFields.h"

#include <QStringList>
#include <algorithm>

namespace {

bool AllOf(const QString& text, bool (*allowed)(QChar)) {
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), allowed);
}

bool IsAsciiDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

bool IsNumber(const QString& s) {
  return AllOf(s, IsAsciiDigit);
}

QString WithoutLeadingZeros(const QString& s) {
  qsizetype i = 0;
  // Stops one short of the end so an all-zero text keeps one "0": "000" gives "0".
  while (i + 1 < s.size() && s[i] == u'0')
    ++i;
  return s.mid(i);
}

bool IsZero(const QString& s) {
  return IsNumber(s) && WithoutLeadingZeros(s) == QStringLiteral("0");
}

QStringList Components(const QString& version, int parts) {
  QStringList c = version.isEmpty() ? QStringList() : version.split(u'.');
  // Cutting to parts comes before dropping zeros: with parts 2, "1.0.5" becomes "1.0", then "1".
  if (parts > 0 && c.size() > parts) c = c.mid(0, parts);
  while (!c.isEmpty() && IsZero(c.last()))
    c.removeLast();
  return c;
}

int CompareComponents(const QString& a, const QString& b) {
  if (IsNumber(a) && IsNumber(b)) {
    const QString x = WithoutLeadingZeros(a), y = WithoutLeadingZeros(b);
    // Numbers compare by length once leading zeros are gone, so no value is parsed: "9" is less
    // than "010" because "10" is longer.
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
  }
  return a.compare(b, Qt::CaseInsensitive);
}

} // namespace

bool IsUpdateProductText(const QString& text) {
  return AllOf(text, [](QChar c) {
    return IsAsciiDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c == u'-';
  });
}

bool IsUpdateVersionText(const QString& text) {
  return AllOf(text, [](QChar c) { return IsAsciiDigit(c) || c == u'.'; });
}

bool IsUpdateDateText(const QString& text) {
  return text.size() == 14 && AllOf(text, IsAsciiDigit);
}

int CompareVersions(const QString& a, const QString& b, int parts) {
  const QStringList x = Components(a, parts), y = Components(b, parts);
  for (qsizetype i = 0; i < std::min(x.size(), y.size()); ++i)
    if (const int c = CompareComponents(x[i], y[i])) return c < 0 ? -1 : 1;
  // When all shared parts are equal, the version with more parts is greater: "1.2.1" exceeds
  // "1.2", while "1.2.0" equals it.
  return x.size() == y.size() ? 0 : x.size() < y.size() ? -1 : 1;
}
