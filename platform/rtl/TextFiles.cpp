/*
 * Turns file bytes into text and back. DecodeText checks for a byte-order mark first, then runs a
 * full UTF-8 validity check, and falls back to a Windows-1252 table for anything else.
 * ReadTextFile and WriteTextFile join these to the byte-level read and the atomic write.
 * SplitLines breaks decoded text into lines.
 */
#include "platform/rtl/TextFiles.h"

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Streams.h"

#include <QStringDecoder>
#include <cstring>

namespace {

// Windows-1252 code points for 0x80..0x9F; the rest of the page equals Latin-1.
const char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool isValidUtf8(const QByteArray& b) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.constData());
  const qsizetype n = b.size();
  qsizetype i = 0;
  while (i < n) {
    // Plain ASCII is passed over eight bytes at a time.
    uint64_t eight;
    // Tests eight bytes at once for any high bit; memcpy avoids an unaligned load.
    if (i + 8 <= n && (std::memcpy(&eight, p + i, 8), (eight & 0x8080808080808080u) == 0)) {
      i += 8;
      continue;
    }
    unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int len;
    uint32_t cp;
    // The lead byte fixes the sequence length and supplies the top payload bits; a continuation
    // byte or 0xF8 and above as a lead fails.
    if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07;
    else return false;
    if (i + len > n) return false;
    for (int k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Rejects overlong forms (C0 80 gives cp 0, below 0x80), code points past U+10FFFF and UTF-16
    // surrogates.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

} // namespace

QString DecodeWindows1252(const QByteArray& bytes) {
  // Each byte maps to exactly one UTF-16 unit, so the output is sized up front; bytes outside
  // 0x80-0x9F equal their own code point.
  QString out(bytes.size(), Qt::Uninitialized);
  QChar* d = out.data();
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    d[i] = (c >= 0x80 && c < 0xA0) ? QChar(kCp1252High[c - 0x80]) : QChar(c);
  }
  return out;
}

QString DecodeText(const QByteArray& bytes) {
  // Marks are checked before validation so that UTF-16 text, which is rarely valid UTF-8, is not
  // read as Windows-1252; the mark itself is dropped.
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
  if (bytes.startsWith("\xFF\xFE")) {
    QStringDecoder d(QStringDecoder::Utf16LE);
    return d.decode(QByteArrayView(bytes).sliced(2));
  }
  if (bytes.startsWith("\xFE\xFF")) {
    QStringDecoder d(QStringDecoder::Utf16BE);
    return d.decode(QByteArrayView(bytes).sliced(2));
  }
  if (isValidUtf8(bytes)) return QString::fromUtf8(bytes);
  return DecodeWindows1252(bytes);
}

QStringList SplitLines(const QString& text) {
  QStringList lines;
  const QChar* p = text.constData();
  const qsizetype n = text.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < n; ++i) {
    if (p[i] == '\r' || p[i] == '\n') {
      lines << text.mid(start, i - start);
      // CR LF counts as one break: "a\r\nb\n" gives ["a", "b"], while "a\n\nb" keeps an empty
      // middle line.
      if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  // Empty text yields an empty list.
  if (start < n) lines << text.mid(start);
  return lines;
}

QString ReadTextFile(const QString& fileName, int64_t maxSize) {
  return DecodeText(ReadFileBytes(fileName, maxSize));
}

void WriteTextFile(const QString& fileName, const QString& text) { WriteFileAtomic(fileName, text.toUtf8()); }
