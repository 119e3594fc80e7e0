#include "foundation/xml/XMLParser.h"

#include "foundation/xml/XMLEscape.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/SysUtils.h"

#include <cstring>
#include <memory>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The first double quote, "=" or "&" from i on, or n: what matters inside quotes. Eight characters are
// looked at at once where the processor allows.
qsizetype quotedStop(const QChar* p, qsizetype i, qsizetype n) {
#ifdef __SSE2__
  const __m128i quote = _mm_set1_epi16('"'), eq = _mm_set1_epi16('='), amp = _mm_set1_epi16('&');
  for (; i + 8 <= n; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, quote), _mm_cmpeq_epi16(v, eq)), _mm_cmpeq_epi16(v, amp));
    if (const int mask = _mm_movemask_epi8(hits)) return i + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
  }
#endif
  for (; i < n; ++i) {
    const char16_t c = p[i].unicode();
    if (c == '"' || c == '=' || c == '&') return i;
  }
  return n;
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

} // namespace

TXMLParser::TXMLParser(const QString& text) : fText(text), p(text.constData()), n(text.size()) {}

// A comment is a tag whose name item is exactly "!--".
bool TXMLParser::isCommentAt(qsizetype i) const {
  return i + 4 <= n && p[i] == u'<' && p[i + 1] == u'!' && p[i + 2] == u'-' && p[i + 3] == u'-' &&
         (i + 4 == n || isBlank(i + 4) || p[i + 4] == u'>');
}

qsizetype TXMLParser::skipComment(qsizetype i, qsizetype tagEnd) const {
  if (tagEnd >= 0 && p[tagEnd - 1] == u'-' && p[tagEnd - 2] == u'-') return tagEnd + 1;
  const qsizetype close = fText.indexOf(QLatin1String("-->"), tagEnd >= 0 ? tagEnd + 1 : i + 4);
  return close < 0 ? n : close + 3;
}

qsizetype TXMLParser::skipBlanksAndComments(qsizetype i) {
  for (;;) {
    i = skipBlanks(i);
    if (!isCommentAt(i)) return i;
    i = skipComment(i, scanTag(i, false));
  }
}

qsizetype TXMLParser::scanTag(qsizetype i, bool collectItems) {
  if (collectItems) fItems.clear();
  TItem item{i + 1, i + 1};
  auto closeItem = [&](qsizetype to) {
    item.to = to;
    if (collectItems && (fItems.empty() || to > item.from)) fItems.push_back(item);
    item = TItem{to + 1, to + 1};
  };
  auto note = [&](char16_t c, qsizetype j) {
    if (c == '=' && item.eq < 0) item.eq = j;
    item.amp = item.amp || c == '&';
  };
  for (qsizetype j = i + 1; j < n; ++j) {
    j = lowStop(p, j, n); // letters and most punctuation: nothing to do
    if (j >= n) break;
    const char16_t c = p[j].unicode();
    if (c == '"') {
      // Quoted text runs to the next double quote; an unclosed quote runs to the end of the text.
      for (j = quotedStop(p, j + 1, n); j < n && p[j] != u'"'; j = quotedStop(p, j + 1, n))
        note(p[j].unicode(), j);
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

bool TXMLParser::isEndTagAt(qsizetype i, const QString& name) const {
  const qsizetype len = name.size();
  return i + len + 3 <= n && p[i] == u'<' && p[i + 1] == u'/' && p[i + 2 + len] == u'>' &&
         std::memcmp(p + i + 2, name.constData(), len * sizeof(QChar)) == 0;
}

QString TXMLParser::excerpt(qsizetype i) const {
  return fText.mid(i, 24);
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
    std::memcpy(w, from, count * sizeof(QChar));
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
  if (cached != name) cached = name.toString();
  return cached;
}

void TXMLParser::ParseDocument(TXML* doc) {
  doc->Clear();
  if (n == 0) return;
  qsizetype i = 0;
  for (;;) {
    i = skipBlanks(i);
    if (i >= n || p[i] != u'<')
      throw Exception(Format("Malformed XML (expecting < at position %d) [%s]", {i + 1, excerpt(i)}));
    const qsizetype tagEnd = scanTag(i, true);
    const QString name = itemText(fItems[0]);
    if (tagEnd < 0)
      throw Exception(Format("Malformed XML (expecting > at position %d in tag %s) [%s]", {i + 1, name, excerpt(i)}));
    if (name == QLatin1String("?xml")) {
      doc->fHeader = fText.mid(i, tagEnd - i + 1);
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
    i = ParseElement(element.get(), i, 1);
    if (i >= n && element->Name().isEmpty()) break;
    doc->fElements.push_back(element.release());
  }
}

qsizetype TXMLParser::ParseElement(TXMLElement* target, qsizetype pos, int depth) {
  if (depth > kMaxDepth)
    throw Exception(Format("Malformed XML (elements nested deeper than %d levels at position %d) [%s]",
                           {kMaxDepth, pos + 1, excerpt(pos)}));
  target->fName.clear();
  target->fAttributes.reset();
  target->fPackedAttributes.Clear();
  target->freeOwnedChildren();

  qsizetype i = skipBlanksAndComments(pos);
  if (i >= n) return i;
  if (p[i] != u'<') throw Exception(Format("Malformed XML at %d, looking for >: %s", {i + 1, excerpt(i)}));
  const qsizetype tagEnd = scanTag(i, true);
  TItem nameItem = fItems[0];
  if (nameItem.to > nameItem.from && p[nameItem.to - 1] == u'/') --nameItem.to;
  target->fName = sharedName(nameItem.from, nameItem.to);
  readAttributes(target->fPackedAttributes, (tagEnd < 0 ? n : tagEnd) - i);
  if (tagEnd < 0)
    throw Exception(Format("Illformed XML at %d: in Element %s[%s] (%s)",
                           {i + 1, target->fName, target->GetAttribute("Name"), excerpt(i)}));
  if (p[tagEnd - 1] == u'/') return tagEnd + 1;

  const QString& name = target->fName;
  qsizetype j = skipBlanks(tagEnd + 1);
  if (j < n && p[j] == u'<') {
    for (;;) {
      j = skipBlanksAndComments(j);
      if (j >= n || isEndTagAt(j, name)) break;
      auto* child = new (fPool) TXMLElement(target);
      if (target->fElements.empty()) target->fElements.reserve(4);
      target->fElements.push_back(child);
      j = ParseElement(child, j, depth + 1);
      // One stray character right after a child is passed over.
      if (j < n && p[j] != u'<') ++j;
    }
    return j >= n ? n : j + name.size() + 3;
  }
  // A text value: everything up to the exact end tag, which alone ends it.
  qsizetype k = j;
  for (;;) {
    k = fText.indexOf(u'<', k);
    if (k < 0) throw Exception("Missing end-element: </" + name + ">");
    if (isEndTagAt(k, name)) break;
    ++k;
  }
  target->fValue = XMLUnescape(QStringView(p + j, k - j));
  return k + name.size() + 3;
}
