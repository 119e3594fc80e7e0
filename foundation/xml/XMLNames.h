// How the XML model compares names.
#pragma once

#include "platform/rtl/StringList.h"

#include <QString>
#include <QStringView>

// Element names: the case of A-Z is ignored.
inline bool SameElementName(QStringView a, QStringView b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    char16_t x = a[i].unicode(), y = b[i].unicode();
    if (x == y) continue;
    if (x >= 'a' && x <= 'z') x -= 'a' - 'A';
    if (y >= 'a' && y <= 'z') y -= 'a' - 'A';
    if (x != y) return false;
  }
  return true;
}

// Attribute names: case is ignored.
inline bool SameAttributeName(QStringView a, QStringView b) {
  return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// The name and the value of a "name=value" attribute line (a line without "=" has no name).
inline QStringView AttributeLineName(QStringView line) {
  const qsizetype eq = line.indexOf(u'=');
  return eq < 0 ? QStringView() : line.left(eq);
}
inline QStringView AttributeLineValue(QStringView line) {
  const qsizetype eq = line.indexOf(u'=');
  return eq < 0 ? QStringView() : line.mid(eq + 1);
}
// The same attribute lines in the same order, compared exactly.
inline bool SameAttributeLines(const TStringList& a, const TStringList& b) {
  if (a.Count() != b.Count()) return false;
  for (int i = 0; i < a.Count(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}
