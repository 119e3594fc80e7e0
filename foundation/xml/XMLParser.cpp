#include "foundation/xml/XMLParser.h"

#include "foundation/xml/XMLDiff.h"
#include "foundation/xml/XMLEscape.h"
#include "foundation/xml/XMLInternedNames.h"
#include "foundation/xml/XMLModel.h"
#include "foundation/xml/XMLNames.h"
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

#ifdef __SSE2__
// Thirty-two characters of a tag as masks, one bit per character: double quotes, what ends an item outside
// quotes (blanks and ">"), "=" and "&".
struct TTagMasks {
  uint32_t quote, stop, eq, amp;
};

inline TTagMasks tagMasks(const QChar* p) {
  auto load = [p](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8 * k)); };
  // Narrowed to bytes: a character above 255 becomes 255 or 0, neither of which is looked for.
  const __m128i lo = _mm_packus_epi16(load(0), load(1)), hi = _mm_packus_epi16(load(2), load(3));
  auto bits = [&](auto is) {
    return static_cast<uint32_t>(_mm_movemask_epi8(is(lo))) | static_cast<uint32_t>(_mm_movemask_epi8(is(hi))) << 16;
  };
  auto eq = [](char c) { return [c](__m128i v) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }; };
  auto stop = [&eq](__m128i v) {
    return _mm_or_si128(_mm_or_si128(eq(' ')(v), eq('>')(v)),
                        _mm_or_si128(_mm_or_si128(eq('\t')(v), eq('\r')(v)), eq('\n')(v)));
  };
  return TTagMasks{bits(eq('"')), bits(stop), bits(eq('=')), bits(eq('&'))};
}

// Each bit becomes the parity of the bits up to and including it: set from an opening quote on, clear
// from the closing one on.
inline uint32_t prefixParity(uint32_t x) {
  x ^= x << 1;
  x ^= x << 2;
  x ^= x << 4;
  x ^= x << 8;
  x ^= x << 16;
  return x;
}
#endif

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

// Whether count characters at a and b are the same; like copyShort, without a library call for the
// short texts that names are.
inline bool sameChars(const QChar* a, const QChar* b, qsizetype count) {
  const char* x = reinterpret_cast<const char*>(a);
  const char* y = reinterpret_cast<const char*>(b);
  const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(QChar);
  auto same8 = [&](std::size_t at) {
    uint64_t u, v;
    std::memcpy(&u, x + at, 8);
    std::memcpy(&v, y + at, 8);
    return u == v;
  };
  if (bytes >= 8) {
    for (std::size_t at = 0; at + 8 < bytes; at += 8)
      if (!same8(at)) return false;
    return same8(bytes - 8);
  }
  for (qsizetype i = 0; i < count; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// Whether the count characters at p are a name the writer writes back as it is (IsWritableXMLName) that is
// made of printable ASCII without "&": such a name is what unescaping leaves of it. False says nothing: the
// name is then looked at the long way. Up to eight characters are looked at at once where the processor
// allows and the text has them (end: how far it may be read).
inline bool isPlainName(const QChar* p, qsizetype count, const QChar* end) {
  if (count <= 0 || p[0] == u'!' || p[0] == u'?') return false;
#ifdef __SSE2__
  if (count <= 8 && p + 8 <= end) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    auto is = [&v](short c) { return _mm_cmpeq_epi16(v, _mm_set1_epi16(c)); };
    // Signed: a character from U+8000 on counts as below 33, which is out as well.
    const __m128i out =
        _mm_or_si128(_mm_or_si128(_mm_cmplt_epi16(v, _mm_set1_epi16(33)), _mm_cmpgt_epi16(v, _mm_set1_epi16(126))),
                     _mm_or_si128(_mm_or_si128(is('"'), is('&')), _mm_or_si128(is('/'), is('>'))));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(out)) & ((1u << (2 * count)) - 1);
    return mask == 0;
  }
#endif
  for (qsizetype i = 0; i < count; ++i) {
    const char16_t c = p[i].unicode();
    if (c < 33 || c > 126 || c == u'"' || c == u'&' || c == u'/' || c == u'>') return false;
  }
  return true;
}

} // namespace

TXMLParser::TXMLParser(TXMLTextWindow& text, bool keepChildren)
    : fWindow(text), fKeepChildren(keepChildren), p(text.Data()), n(text.Size()) {}

TXMLParser::~TXMLParser() = default;

TXMLElement* TXMLParser::scratch(int depth) {
  if (fScratch.size() <= size_t(depth)) fScratch.resize(depth + 1);
  std::unique_ptr<TXMLElement>& e = fScratch[depth];
  if (!e) e = std::make_unique<TXMLElement>();
  // Only its name and attributes are read into it again; it never has children.
  e->fPackedAttributes.Clear();
  return e.get();
}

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
    // The last two characters may begin the end mark. The comment's start stays for the message: a comment
    // that the text ends in would hide everything after it.
    from = std::max(from, n - 2);
    if (!more(i, from)) expectingGreaterThan(i, QStringLiteral("!--"));
  }
}

qsizetype TXMLParser::skipBlanksAndComments(qsizetype i) {
  for (;;) {
    i = skipBlanks(i);
    // Most tags here begin an element: a second character in the window that is not "!" tells it at once.
    if (i + 1 < n && p[i + 1] != u'!') return i;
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
#ifdef __SSE2__
  // Thirty-two characters at a time while the window has them: the items end at the stops outside quotes.
  // Near the window's end it leaves the open item, which starts outside quotes, to the loop below.
  uint32_t inQuotes = 0; // all bits set when the chunk before ended in quotes
  for (qsizetype j = from; j + 32 <= n; j += 32) {
    const TTagMasks m = tagMasks(p + j);
    const uint32_t quoted = prefixParity(m.quote) ^ inQuotes;
    inQuotes = static_cast<uint32_t>(static_cast<int32_t>(quoted) >> 31);
    uint32_t stops = m.stop & ~quoted;
    // The bits of this chunk from the open item's start on.
    uint32_t open = from > j ? ~0u << (from - j) : ~0u;
    while (stops) {
      const int b = __builtin_ctz(stops);
      const uint32_t item = open & ((1u << b) - 1);
      if (eq < 0 && (m.eq & item)) eq = j + __builtin_ctz(m.eq & item);
      amp = amp || (m.amp & item);
      const qsizetype at = j + b;
      closeItem(at);
      if (p[at] == u'>') return at;
      open = b == 31 ? 0 : ~0u << (b + 1);
      stops &= stops - 1;
    }
    if (eq < 0 && (m.eq & open)) eq = j + __builtin_ctz(m.eq & open);
    amp = amp || (m.amp & open);
  }
  // The loop below reads the open item again from its start.
  eq = -1;
  amp = false;
#endif
  for (qsizetype j = from;; ++j) {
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

// Built into its callers, as are writeAttributeLine and sharedName: they run for every element or attribute,
// and the calls cost a good part of their work.
[[gnu::always_inline]] inline bool TXMLParser::isEndTagAt(qsizetype& keep, qsizetype& i, const QString& name) {
  const qsizetype len = name.size();
  return have(keep, i, len + 3) && p[i] == u'<' && p[i + 1] == u'/' && p[i + 2 + len] == u'>' &&
         sameChars(p + i + 2, name.constData(), len);
}

QString TXMLParser::excerpt(qsizetype i) {
  have(i, 24);
  return QString(p + i, std::min<qsizetype>(24, n - i));
}

QString TXMLParser::itemText(const TItem& item) const {
  return QString(p + item.from, item.to - item.from);
}

[[gnu::always_inline]] inline QChar* TXMLParser::writeAttributeLine(QChar* w, const TItem& item) const {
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
  int ended = 0;
  for (size_t k = 1; k < fItems.size(); ++k)
    if (fItems[k].eq >= 0) {
      const TItem& item = fItems[k];
      QChar* const line = w;
      w = writeAttributeLine(w, item);
      // The name as it stands before its "=" is the line's unless the item is wholly quoted or the name holds
      // a reference: otherwise the line is read for it.
      qsizetype nameLength = item.eq - item.from;
      if (p[item.from] == u'"' || !isPlainName(p + item.from, nameLength, p + n)) {
        const QStringView name = AttributeLineName(QStringView(line, w));
        if (!IsWritableXMLName(name)) badName(item.from, name);
        nameLength = name.size();
      }
      lines.EndLine(ended++, w, nameLength);
    }
  lines.Finish(fPool, count, tagLength);
}

void TXMLParser::checkAttributes() {
  for (size_t k = 1; k < fItems.size(); ++k) {
    const TItem& item = fItems[k];
    if (item.eq < 0) continue;
    const bool plainName = p[item.from] != u'"' && isPlainName(p + item.from, item.eq - item.from, p + n);
    if (plainName && !item.amp) continue; // written as it stands, nothing in it to refuse
    const size_t size = size_t(item.to - item.from);
    if (fCheckedLine.size() < size) fCheckedLine.resize(size);
    QChar* const line = fCheckedLine.data();
    const QChar* const end = writeAttributeLine(line, item);
    if (!plainName) {
      const QStringView name = AttributeLineName(QStringView(line, end));
      if (!IsWritableXMLName(name)) badName(item.from, name);
    }
  }
}

[[gnu::always_inline]] inline const QString& TXMLParser::sharedName(qsizetype from, qsizetype to) {
  const QStringView name(p + from, to - from);
  const size_t slot =
      name.isEmpty() ? 0 : (name.size() * 31u + name.front().unicode() * 7u + name.back().unicode()) & 63u;
  QString& cached = fNames[slot];
  // Compared as code units in place: names are short, and the usual case is a hit.
  if (name.isEmpty() || cached.size() != name.size() || !sameChars(cached.constData(), name.data(), name.size())) {
    if (!IsWritableXMLName(name)) badName(from, name);
    fMarkedNames = fMarkedNames || name.contains(kDiffPrefix);
    cached = InternedXMLName(name);
  }
  return cached;
}

void TXMLParser::expectingLessThan(qsizetype at) {
  throw Exception(Format("Malformed XML (expecting < at position %d) [%s]", {place(at), excerpt(at)}));
}

void TXMLParser::expectingGreaterThan(qsizetype at, const QString& tag) {
  throw Exception(Format("Malformed XML (expecting > at position %d in tag %s) [%s]", {place(at), tag, excerpt(at)}));
}

void TXMLParser::badName(qsizetype at, QStringView name) {
  // A quote in a name pairs with one further on, and the tag's item runs on with it, across the tag's attributes and
  // beyond: the message quotes the name as a person reads it, up to the first blank or line break.
  const auto ends = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  qsizetype end = 0;
  while (end < name.size() && !ends(name[end].unicode()))
    ++end;
  throw Exception(Format("Malformed XML (invalid name \"%s\" at position %d) [%s]",
                         {name.left(end).toString(), place(at), excerpt(at)}));
}

void TXMLParser::ParseDocument(TXML* doc) {
  doc->Clear();
  // Told as it is once the whole text has read; a text that does not read may have held any name.
  doc->fReadMarkedNames = true;
  fMarkedNames = false;
  qsizetype i = 0;
  if (!have(i, 1)) return;
  // A prolog alone is the text of an empty document.
  for (bool prolog = false;; prolog = true) {
    i = skipBlanks(i);
    if (prolog && i >= n) {
      doc->fReadMarkedNames = false;
      return;
    }
    if (i >= n || p[i] != u'<') expectingLessThan(i);
    const qsizetype tagEnd = scanTag(i, true);
    const QString name = itemText(fItems[0]);
    if (tagEnd < 0) expectingGreaterThan(i, name);
    if (name == QLatin1String("?xml")) {
      doc->fHeader = QString(p + i, tagEnd - i + 1);
      i = tagEnd + 1;
    } else if (name == QLatin1String("!DOCTYPE")) {
      QString docType = fItems.size() > 1 ? itemText(fItems[1]) : QString();
      if (docType.size() >= 2 && docType.front() == u'"' && docType.back() == u'"')
        docType = docType.mid(1, docType.size() - 2);
      if (!docType.isEmpty() && !IsWritableXMLName(docType)) badName(fItems[1].from, docType);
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
  doc->fReadMarkedNames = fMarkedNames;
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
  // An element read only to be checked keeps no attributes, unless its tag is cut short: the message names it by
  // its Name.
  if (fKeepChildren || depth == 1 || tagEnd < 0)
    readAttributes(target->fPackedAttributes, (tagEnd < 0 ? n : tagEnd) - i);
  else
    checkAttributes();
  if (tagEnd < 0)
    throw Exception(Format("Illformed XML at %d: in Element %s[%s] (%s)",
                           {place(i), target->fName, target->GetAttribute("Name"), excerpt(i)}));
  if (p[tagEnd - 1] == u'/') return tagEnd + 1;

  const QString& name = target->fName;
  qsizetype j = skipBlanks(tagEnd + 1);
  if (j >= n) expectingLessThan(j);
  if (p[j] == u'<') {
    for (;;) {
      j = skipBlanksAndComments(j);
      // The text ends where a child or the end tag should come: the element is cut short.
      if (j >= n) expectingLessThan(j);
      if (isEndTagAt(j, j, name)) break;
      TXMLElement* child;
      if (fKeepChildren) {
        child = new (fPool) TXMLElement(target);
        if (target->fElements.empty()) target->fElements.reserve(4);
        target->fElements.push_back(child);
      } else
        child = scratch(depth + 1);
      j = parseInto(child, j, depth + 1);
      // One stray character right after a child is passed over.
      if (have(j, 1) && p[j] != u'<') ++j;
    }
    return j + name.size() + 3;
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
  target->fValue = fValues.Make(QStringView(p + j, k - j), references);
  return k + name.size() + 3;
}
