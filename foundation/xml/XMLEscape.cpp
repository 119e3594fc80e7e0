#include "foundation/xml/XMLEscape.h"

#include "foundation/xml/XMLScan.h"
#include "platform/rtl/SysUtils.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

struct TEntity {
  char16_t ch;
  std::string_view name;
};

// The order is also the order of lookup.
constexpr TEntity kEntities[] = {{u'<', "lt"},      {u'>', "gt"},   {u'&', "amp"},   {u'\'', "apos"},
                                 {u'\xA0', "nbsp"}, {u'"', "quot"}, {u'\xB0', "deg"}};

bool isLineBlank(char16_t c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The character at i of s. A line break stays as it is only as an inner CR LF pair: a file's lines are read
// with every line break made CR LF, so a lone CR or LF is written as a reference to read back as it was.
bool needsNumeric(QStringView s, qsizetype i) {
  const char16_t c = s[i].unicode();
  if (c == '\r') return i == 0 || i + 1 >= s.size() || s[i + 1] != u'\n';
  if (c == '\n') return i < 2 || s[i - 1] != u'\r';
  return c > 127 || (c < 32 && c != '\t') || (i == 0 && isLineBlank(c));
}

const char* entityName(char16_t c) {
  for (const auto& e : kEntities)
    if (e.ch == c) return e.name.data();
  return nullptr;
}

bool needsEscape(QStringView s, qsizetype i) {
  const char16_t c = s[i].unicode();
  return needsNumeric(s, i) || c == '<' || c == '>' || c == '&' || c == '\'' || c == '"';
}

void appendDecimal(QString& out, unsigned v) {
  char buf[12];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  while (n)
    out += QChar(buf[--n]);
}

[[noreturn]] void escapeCodeError(QStringView ref);

// Copies count characters to out, which is at or before from or apart from it. Every piece is read before
// it is written, and what is written ends at or before what is read next, so no character is written over
// before it is read. Runs between references are short: this costs less than a library call, and the last
// few characters are moved as two pieces that may overlap each other rather than one by one.
void copyDown(QChar* out, const QChar* from, qsizetype count) {
  qsizetype i = 0;
  for (; i + 8 <= count; i += 8) {
    char chunk[16];
    std::memcpy(chunk, from + i, 16);
    std::memcpy(out + i, chunk, 16);
  }
  const auto twoPieces = [&](auto piece) {
    constexpr qsizetype units = sizeof(piece) / sizeof(QChar);
    decltype(piece) head, tail;
    std::memcpy(&head, from + i, sizeof head);
    std::memcpy(&tail, from + count - units, sizeof tail);
    std::memcpy(static_cast<void*>(out + i), &head, sizeof head);
    std::memcpy(static_cast<void*>(out + count - units), &tail, sizeof tail);
  };
  const qsizetype rest = count - i;
  if (rest >= 4)
    twoPieces(uint64_t());
  else if (rest >= 2)
    twoPieces(uint32_t());
  else if (rest == 1)
    out[i] = from[i];
}

// The character of a named reference, its name compared in lower case (A-Z only). The names are short
// and of few lengths: only those of the reference's length are compared.
char16_t entityChar(QStringView ref) {
  const qsizetype size = ref.size();
  if (size >= 2 && size <= 4) {
    char folded[4];
    for (qsizetype i = 0; i < size; ++i) {
      char16_t c = ref[i].unicode();
      if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
      if (c < 'a' || c > 'z') escapeCodeError(ref); // every name is lower-case letters
      folded[i] = static_cast<char>(c);
    }
    const std::string_view name(folded, size_t(size));
    for (const auto& e : kEntities)
      if (e.name == name) return e.ch;
  }
  escapeCodeError(ref);
}

[[noreturn]] void escapeCodeError(QStringView ref) {
  throw Exception("Escape code error: " + ref.toString());
}

// Writes the character(s) of a numeric reference "#65" or "#x41" at out; nil when the digits are bad.
QChar* writeNumeric(QChar* out, QStringView ref) {
  const bool hex = ref.size() > 1 && ref[1] == u'x';
  QStringView digits = ref.mid(hex ? 2 : 1);
  if (digits.isEmpty() || digits.size() > 8) return nullptr;
  uint32_t code = 0;
  for (QChar ch : digits) {
    char16_t c = ch.unicode();
    uint32_t d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return nullptr;
    code = code * (hex ? 16 : 10) + d;
  }
  // Code units of a split surrogate pair come back one by one, as the writer wrote them.
  if (code <= 0xFFFF) {
    *out++ = QChar(static_cast<char16_t>(code));
  } else if (code <= 0x10FFFF) {
    *out++ = QChar(QChar::highSurrogate(code));
    *out++ = QChar(QChar::lowSurrogate(code));
  } else
    return nullptr;
  return out;
}

} // namespace

void AppendXMLEscaped(QString& out, QStringView s) {
  const qsizetype n = s.size();
  qsizetype runStart = 0;
  for (qsizetype i = 0; i < n; ++i) {
    if (!needsEscape(s, i)) continue;
    const char16_t c = s[i].unicode();
    out += s.mid(runStart, i - runStart);
    runStart = i + 1;
    const char* name = needsNumeric(s, i) ? nullptr : entityName(c);
    if (name) {
      out += u'&';
      out += QLatin1String(name);
      out += u';';
    } else {
      out += QLatin1String("&#");
      appendDecimal(out, c);
      out += u';';
    }
  }
  out += s.mid(runStart);
}

QString XMLEscape(const QString& s) {
  bool clean = true;
  for (qsizetype i = 0; i < s.size() && clean; ++i)
    clean = !needsEscape(s, i);
  if (clean) return s;
  QString out;
  out.reserve(s.size() + 16);
  AppendXMLEscaped(out, s);
  return out;
}

QChar* XMLUnescapeTo(QChar* out, QStringView s) {
  const QChar* p = s.data();
  const qsizetype n = s.size();
  // Only text not yet written over is searched.
  qsizetype pos = 0;
  for (;;) {
    const qsizetype at = firstOf<u'&'>(p, pos, n);
    const qsizetype amp = at < n ? at : -1;
    const qsizetype run = (amp < 0 ? n : amp) - pos;
    if (out != p + pos) copyDown(out, p + pos, run);
    out += run;
    if (amp < 0) return out;
    // A reference is short: its end is looked for one character at a time.
    qsizetype semi = amp + 1;
    while (semi < n && p[semi] != u';')
      ++semi;
    if (semi == n) semi = -1;
    if (semi < 0) throw Exception("Escape sequence error:" + s.mid(amp + 1).toString());
    const QStringView ref = s.mid(amp + 1, semi - amp - 1);
    if (ref.size() > 1 && ref[0] == u'#') {
      out = writeNumeric(out, ref);
      if (!out) escapeCodeError(ref);
    } else
      *out++ = QChar(entityChar(ref));
    pos = semi + 1;
  }
}

QString XMLUnescape(QStringView s) {
  if (!s.contains(QChar(u'&'))) return s.toString();
  QString out(s.size(), Qt::Uninitialized);
  out.truncate(XMLUnescapeTo(out.data(), s) - out.constData());
  return out;
}

QString XMLUnescape(const QString& s) {
  if (!s.contains(u'&')) return s;
  return XMLUnescape(QStringView(s));
}
