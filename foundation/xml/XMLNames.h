// How the XML model compares names.
#pragma once

#include "platform/rtl/StringList.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <cstring>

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

// Attribute names: case is ignored. Names are short and mostly ASCII, where ignoring case is folding A-Z;
// names that differ in any other character are compared by the full rules (some of those fold to ASCII letters).
// Names are mostly asked for as they are written: four characters at a time are first compared exactly.
inline bool SameAttributeName(QStringView a, QStringView b) {
  const qsizetype n = a.size();
  if (n != b.size()) return false;
  qsizetype i = 0;
  for (; i + 4 <= n; i += 4) {
    uint64_t p, q;
    std::memcpy(&p, a.data() + i, sizeof p);
    std::memcpy(&q, b.data() + i, sizeof q);
    if (p != q) break;
  }
  for (; i < n; ++i) {
    char16_t x = a[i].unicode(), y = b[i].unicode();
    if (x == y) continue;
    if (x >= 0x80 || y >= 0x80) return a.compare(b, Qt::CaseInsensitive) == 0;
    if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
    if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
    if (x != y) return false;
  }
  return true;
}

// Whether the writer writes the element or attribute name so that the reader reads it back as it is: not
// empty, not beginning with "!" or "?" (the prolog's tags), and without characters below 33 (blanks among
// them), double quotes, "&", "/", ">" or a surrogate that is not half of a pair.
inline bool IsWritableXMLName(QStringView name) {
  if (name.isEmpty() || name.front() == u'!' || name.front() == u'?') return false;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t c = name[i].unicode();
    if (c < 33 || c == u'"' || c == u'&' || c == u'/' || c == u'>') return false;
    if (QChar::isHighSurrogate(c) && i + 1 < name.size() && QChar::isLowSurrogate(name[i + 1].unicode()))
      ++i;
    else if (QChar::isSurrogate(c))
      return false;
  }
  return true;
}

// Where the first "=" of an attribute line stands, -1 for none. It ends the name, which is short: a search
// one character at a time finds it sooner than a call to the library's.
inline qsizetype AttributeLineEquals(QStringView line) {
  for (qsizetype i = 0; i < line.size(); ++i)
    if (line[i] == u'=') return i;
  return -1;
}
// The name and the value of a "name=value" attribute line (a line without "=" has no name).
inline QStringView AttributeLineName(QStringView line) {
  const qsizetype eq = AttributeLineEquals(line);
  return eq < 0 ? QStringView() : line.left(eq);
}
inline QStringView AttributeLineValue(QStringView line) {
  const qsizetype eq = AttributeLineEquals(line);
  return eq < 0 ? QStringView() : line.mid(eq + 1);
}
// The same attribute lines in the same order, compared exactly.
inline bool SameAttributeLines(const TStringList& a, const TStringList& b) {
  if (a.Count() != b.Count()) return false;
  for (int i = 0; i < a.Count(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}
