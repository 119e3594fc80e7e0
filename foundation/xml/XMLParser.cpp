#include "foundation/xml/XMLParser.h"

#include "foundation/xml/XMLEscape.h"
#include "foundation/xml/XMLModel.h"
#include "foundation/xml/XMLScan.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cstring>
#include <memory>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// What matters inside quotes: the closing quote, "=" and "&".
qsizetype quotedStop(const QChar* p, qsizetype i, qsizetype n) {
  return firstOf<u'"', u'=', u'&'>(p, i, n);
}

// The first character from i on that is ">" or comes before it (blanks, quotes, "=", "&" and some
// punctuation), or n: what may matter in a tag outside quotes.
qsizetype lowStop(const QChar* p, qsizetype i, qsizetype n) {
#ifdef __SSE2__
  const __m128i top = _mm_set1_epi16('>'), zero = _mm_setzero_si128();
  for (; i + 8 <= n; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i hits = _mm_cmpeq_epi16(_mm_subs_epu16(v, top), zero); // c - '>' saturates to 0 for c <= '>'
    if (const int mask = _mm_movemask_epi8(hits)) return i + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
  }
#endif
  while (i < n && p[i].unicode() > '>')
    ++i;
  return i;
}

// Copies count characters between places that do not overlap. Names and values are mostly short, and a
// call to the library copy costs more than such a copy: up to 16 characters take two moves that may
// overlap each other.
inline void copyShort(QChar* to, const QChar* from, qsizetype count) {
  char* d = reinterpret_cast<char*>(to);
  const char* s = reinterpret_cast<const char*>(from);
  const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(QChar);
  if (bytes > 32)
    std::memcpy(d, s, bytes);
  else if (bytes >= 16) {
    std::memcpy(d, s, 16);
    std::memcpy(d + bytes - 16, s + bytes - 16, 16);
  } else if (bytes >= 8) {
    std::memcpy(d, s, 8);
    std::memcpy(d + bytes - 8, s + bytes - 8, 8);
  } else if (bytes >= 4) {
    std::memcpy(d, s, 4);
    std::memcpy(d + bytes - 4, s + bytes - 4, 4);
  } else if (bytes)
    std::memcpy(d, s, 2);
}

} // namespace

TXMLParser::TXMLParser(TXMLTextWindow& text) : fWindow(text), p(text.Data()), n(text.Size()) {}

// A comment is a tag whose name item is exactly "!--".
bool TXMLParser::isCommentAt(qsizetype& i) {
  have(i, 5);
  return i + 4 <= n && p[i] == u'<' && p[i + 1] == u'!' && p[i + 2] == u'-' && p[i + 3] == u'-' &&
         (i + 4 == n || isBlank(i + 4) || p[i + 4] == u'>');
}

qsizetype TXMLParser::skipComment(qsizetype i, qsizetype tagEnd) {
  if (tagEnd >= 0 && p[tagEnd - 1] == u'-' && p[tagEnd - 2] == u'-') return tagEnd + 1;
  qsizetype from = tagEnd >= 0 ? tagEnd + 1 : i + 4;
  for (;;) {
    const qsizetype close = QStringView(p, n).indexOf(QLatin1String("-->"), std::min(from, n));
    if (close >= 0) return close + 3;
    // The last two characters may begin the end mark.
    from = std::max(from, n - 2);
    if (!more(from)) return n;
  }
}

qsizetype TXMLParser::skipBlanksAndComments(qsizetype i) {
  for (;;) {
    i = skipBlanks(i);
    if (!isCommentAt(i)) return i;
    const qsizetype tagEnd = scanTag(i, false);
    i = skipComment(i, tagEnd);
  }
}

qsizetype TXMLParser::scanTag(qsizetype& i, bool collectItems) {
  if (collectItems) fItems.clear();
  // The item being read, kept in locals rather than in a structure so that they stay in registers.
  qsizetype from = i + 1, eq = -1;
  bool amp = false;
  auto closeItem = [&](qsizetype to) {
    if (collectItems && (fItems.empty() || to > from)) fItems.push_back(TItem{from, to, eq, amp});
    from = to + 1;
    eq = -1;
    amp = false;
  };
  auto note = [&](char16_t c, qsizetype at) {
    if (c == '=' && eq < 0) eq = at;
    amp = amp || c == '&';
  };
  // More text behind the window, the tag kept in it; every position moves down with it.
  auto slide = [&](qsizetype& j) {
    const qsizetype shift = i;
    if (!more(i, j, from)) return false;
    if (eq >= 0) eq -= shift;
    shiftItems(shift);
    return true;
  };
  for (qsizetype j = i + 1;; ++j) {
    j = lowStop(p, j, n); // letters and most punctuation: nothing to do
    if (j >= n) {
      if (!slide(j)) break;
      --j;
      continue;
    }
    char16_t c = p[j].unicode();
    if (c == '=' && j + 1 < n && p[j + 1] == u'"') { // name="value": straight into the quotes
      note(c, j);
      c = p[++j].unicode();
    }
    if (c == '"') {
      // Quoted text runs to the next double quote; an unclosed quote runs to the end of the text.
      for (j = quotedStop(p, j + 1, n);; j = quotedStop(p, j + 1, n)) {
        while (j >= n && slide(j))
          j = quotedStop(p, j, n);
        if (j >= n || p[j] == u'"') break;
        note(p[j].unicode(), j);
      }
      if (j >= n) break;
    } else if (c == '>') {
      closeItem(j);
      return j;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      closeItem(j);
    } else
      note(c, j);
  }
  closeItem(n);
  return -1;
}

void TXMLParser::shiftItems(qsizetype shift) {
  for (TItem& t : fItems) {
    t.from -= shift;
    t.to -= shift;
    if (t.eq >= 0) t.eq -= shift;
  }
}

bool TXMLParser::isEndTagAt(qsizetype& keep, qsizetype& i, const QString& name) {
  const qsizetype len = name.size();
  return have(keep, i, len + 3) && p[i] == u'<' && p[i + 1] == u'/' && p[i + 2 + len] == u'>' &&
         std::memcmp(p + i + 2, name.constData(), len * sizeof(QChar)) == 0;
}

QString TXMLParser::excerpt(qsizetype i) {
  have(i, 24);
  return QString(p + i, std::min<qsizetype>(24, n - i));
}

QString TXMLParser::itemText(const TItem& item) const {
  return QString(p + item.from, item.to - item.from);
}

QChar* TXMLParser::writeAttributeLine(QChar* w, const TItem& item) const {
  const QChar* v = p + item.from;
  const qsizetype size = item.to - item.from;
  const qsizetype eq = item.eq - item.from;
  QChar* const start = w;
  auto put = [&w](const QChar* from, qsizetype count) {
    copyShort(w, from, count);
    w += count;
  };
  const bool quotedValue = eq + 1 < size && v[eq + 1] == u'"';
  if (size > 2 && v[0] == u'"' && v[size - 1] == u'"') // wholly quoted
    put(v + 1, size - 2);
  else if (quotedValue && size >= eq + 3 && v[size - 1] == u'"') { // name="value": the quotes go
    put(v, eq + 1);
    put(v + eq + 2, size - eq - 3);
  } else if (quotedValue && size >= eq + 4 && v[size - 2] == u'"' && v[size - 1] == u'/') { // and a glued slash
    put(v, eq + 1);
    put(v + eq + 2, size - eq - 4);
  } else
    put(v, size);
  // References only ever shorten the text, so the line is unescaped in its place.
  return item.amp ? XMLUnescapeTo(start, QStringView(start, w)) : w;
}

void TXMLParser::readAttributes(TPackedLines& lines, qsizetype tagLength) {
  // Items after the name that hold "=" are attributes; the others are passed over. An error leaves the
  // lines ended before it.
  int count = 0;
  for (size_t k = 1; k < fItems.size(); ++k)
    count += fItems[k].eq >= 0;
  QChar* w = lines.Begin(fPool, count, tagLength);
  for (size_t k = 1; k < fItems.size(); ++k)
    if (fItems[k].eq >= 0) {
      w = writeAttributeLine(w, fItems[k]);
      lines.EndLine(w);
    }
  lines.Finish(fPool, count, tagLength);
}

const QString& TXMLParser::sharedName(qsizetype from, qsizetype to) {
  const QStringView name(p + from, to - from);
  const size_t slot =
      name.isEmpty() ? 0 : (name.size() * 31u + name.front().unicode() * 7u + name.back().unicode()) & 63u;
  QString& cached = fNames[slot];
  // Compared as code units in place: names are short, and the usual case is a hit.
  if (cached.size() != name.size() || std::memcmp(cached.constData(), name.data(), name.size() * sizeof(QChar)) != 0)
    cached = name.toString();
  return cached;
}

void TXMLParser::ParseDocument(TXML* doc) {
  doc->Clear();
  qsizetype i = 0;
  if (!have(i, 1)) return;
  for (;;) {
    i = skipBlanks(i);
    if (i >= n || p[i] != u'<')
      throw Exception(Format("Malformed XML (expecting < at position %d) [%s]", {place(i), excerpt(i)}));
    const qsizetype tagEnd = scanTag(i, true);
    const QString name = itemText(fItems[0]);
    if (tagEnd < 0)
      throw Exception(
          Format("Malformed XML (expecting > at position %d in tag %s) [%s]", {place(i), name, excerpt(i)}));
    if (name == QLatin1String("?xml")) {
      doc->fHeader = QString(p + i, tagEnd - i + 1);
      i = tagEnd + 1;
    } else if (name == QLatin1String("!DOCTYPE")) {
      QString docType = fItems.size() > 1 ? itemText(fItems[1]) : QString();
      if (docType.size() >= 2 && docType.front() == u'"' && docType.back() == u'"')
        docType = docType.mid(1, docType.size() - 2);
      doc->fDocType = docType;
      i = tagEnd + 1;
    } else if (name == QLatin1String("!--")) {
      i = skipComment(i, tagEnd);
    } else
      break;
  }
  for (;;) {
    std::unique_ptr<TXMLElement> element(new (fPool) TXMLElement(doc));
    i = parseInto(element.get(), skipBlanksAndComments(i), 1);
    if (element->Name().isEmpty() && !have(i, 1)) break;
    doc->fElements.push_back(element.release());
  }
}

void TXMLParser::checkDepth(qsizetype pos, int depth) {
  if (depth > kMaxDepth)
    throw Exception(Format("Malformed XML (elements nested deeper than %d levels at position %d) [%s]",
                           {kMaxDepth, place(pos), excerpt(pos)}));
}

qsizetype TXMLParser::ParseElement(TXMLElement* target, qsizetype pos, int depth) {
  checkDepth(pos, depth);
  target->fName.clear();
  target->fAttributes.reset();
  target->fPackedAttributes.Clear();
  target->freeOwnedChildren();
  return parseInto(target, skipBlanksAndComments(pos), depth);
}

qsizetype TXMLParser::parseInto(TXMLElement* target, qsizetype pos, int depth) {
  checkDepth(pos, depth);
  qsizetype i = pos;
  if (i >= n) return i;
  if (p[i] != u'<') throw Exception(Format("Malformed XML at %d, looking for >: %s", {place(i), excerpt(i)}));
  const qsizetype tagEnd = scanTag(i, true);
  TItem nameItem = fItems[0];
  if (nameItem.to > nameItem.from && p[nameItem.to - 1] == u'/') --nameItem.to;
  target->fName = sharedName(nameItem.from, nameItem.to);
  readAttributes(target->fPackedAttributes, (tagEnd < 0 ? n : tagEnd) - i);
  if (tagEnd < 0)
    throw Exception(Format("Illformed XML at %d: in Element %s[%s] (%s)",
                           {place(i), target->fName, target->GetAttribute("Name"), excerpt(i)}));
  if (p[tagEnd - 1] == u'/') return tagEnd + 1;

  const QString& name = target->fName;
  qsizetype j = skipBlanks(tagEnd + 1);
  if (j < n && p[j] == u'<') {
    for (;;) {
      j = skipBlanksAndComments(j);
      if (j >= n || isEndTagAt(j, j, name)) break;
      auto* child = new (fPool) TXMLElement(target);
      if (target->fElements.empty()) target->fElements.reserve(4);
      target->fElements.push_back(child);
      j = parseInto(child, j, depth + 1);
      // One stray character right after a child is passed over.
      if (have(j, 1) && p[j] != u'<') ++j;
    }
    return j >= n ? n : j + name.size() + 3;
  }
  // A text value: everything up to the exact end tag, which alone ends it.
  // References are noted on the way, so that a value without any is taken as it stands.
  qsizetype k = j;
  bool references = false;
  for (;;) {
    k = firstOf<u'<', u'&'>(p, k, n);
    if (k >= n) {
      if (!more(j, k)) throw Exception("Missing end-element: </" + name + ">");
      continue;
    }
    if (p[k] == u'<' && isEndTagAt(j, k, name)) break;
    references = references || p[k] == u'&';
    ++k;
  }
  const QStringView value(p + j, k - j);
  target->fValue = references ? XMLUnescape(value) : value.toString();
  return k + name.size() + 3;
}
