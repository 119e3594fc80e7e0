#include "foundation/xml/XMLTextWindow.h"

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The first CR or LF from i on, or count. Eight units are looked at at once where the processor allows.
qsizetype findBreak(const char16_t* s, qsizetype i, qsizetype count) {
#ifdef __SSE2__
  const __m128i cr = _mm_set1_epi16('\r'), lf = _mm_set1_epi16('\n');
  for (; i + 8 <= count; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i hits = _mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf));
    if (const int mask = _mm_movemask_epi8(hits)) return i + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
  }
#endif
  while (i < count && s[i] != '\r' && s[i] != '\n')
    ++i;
  return i;
}

// Decodes the UTF-8 bytes b[0, n) to UTF-16 at out with the line rule: CR, LF and CR LF each become CR LF,
// and afterCR (kept from one call to the next) tells that the unit before was a CR, whose LF is then
// written already. Stops before a character that the bytes cut short; `used` tells how many bytes were
// decoded, the result how many units were written, at most two per byte. Raises ENotUtf8 for a byte that
// cannot stand where it is, an overlong form, a surrogate or a code point above U+10FFFF.
qsizetype decodeUtf8Lines(const unsigned char* b, qsizetype n, char16_t* out, qsizetype& used, bool& afterCR) {
  char16_t* const start = out;
  qsizetype i = 0;
  while (i < n) {
#ifdef __SSE2__
    // Plain ASCII is widened sixteen bytes at a time, a CR LF within the block among it, since it stays
    // as it is; a block with something else in it (another byte, a lone CR or LF, or a CR LF cut by the
    // block's edge) is widened up to there.
    const __m128i zero = _mm_setzero_si128(), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    for (; i + 16 <= n; i += 16, out += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, zero));
      const unsigned crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
      const unsigned lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
      const unsigned lone = (crs & ~(lfs >> 1)) | (lfs & ~(crs << 1));
      if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(v)) | lone) {
        const int plain = __builtin_ctz(mask);
        if (plain > 0) afterCR = false;
        i += plain;
        out += plain;
        break;
      }
      afterCR = false;
    }
    if (i >= n) break;
#endif
    const unsigned char c = b[i];
    if (c < 0x80) {
      ++i;
      if (c == '\n' && afterCR) {
        afterCR = false;
        continue;
      }
      afterCR = c == '\r';
      if (c == '\r' || c == '\n') {
        *out++ = u'\r';
        *out++ = u'\n';
      } else
        *out++ = c;
      continue;
    }
    int len;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0)
      len = 2, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0)
      len = 3, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0)
      len = 4, cp = c & 0x07;
    else
      throw TXMLTextWindow::ENotUtf8{};
    if (i + len > n) break; // cut at the edge: decoded with the next bytes
    for (int k = 1; k < len; ++k) {
      if ((b[i + k] & 0xC0) != 0x80) throw TXMLTextWindow::ENotUtf8{};
      cp = (cp << 6) | (b[i + k] & 0x3F);
    }
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      throw TXMLTextWindow::ENotUtf8{};
    if (cp >= 0x10000) {
      *out++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else
      *out++ = static_cast<char16_t>(cp);
    afterCR = false;
    i += len;
  }
  used = i;
  return out - start;
}

} // namespace

TXMLTextWindow::TXMLTextWindow(const QString& text) : fData(text.constData()), fSize(text.size()) {}

TXMLTextWindow::TXMLTextWindow(TStream& stream, int64_t maxBytes, const QString& name, qsizetype chunk)
    : fEnded(false), fChunk(std::max<qsizetype>(chunk, 4)), fStream(&stream), fMaxBytes(maxBytes), fName(name) {
  More(0);
}

TXMLTextWindow TXMLTextWindow::Lines(const QString& text) {
  TXMLTextWindow window;
  window.fRest = text;
  window.fEnded = false;
  window.More(0);
  return window;
}

void TXMLTextWindow::reserve(qsizetype units) {
  if (units <= fCapacity) return;
  const qsizetype capacity = std::max(units, fCapacity + fCapacity / 2);
  std::unique_ptr<char16_t[]> room(new char16_t[capacity]);
  if (fSize) std::memcpy(room.get(), fRoom.get(), fSize * sizeof(char16_t));
  fRoom = std::move(room);
  fCapacity = capacity;
}

qsizetype TXMLTextWindow::More(qsizetype keep) {
  if (fEnded) return -1;
  const qsizetype kept = fSize - keep;
  if (keep) std::memmove(fRoom.get(), fRoom.get() + keep, kept * sizeof(char16_t));
  fSize = kept;
  fBase += keep;
  if (!decodeChunk(std::max(fChunk, kept))) end();
  fData = reinterpret_cast<const QChar*>(fRoom.get());
  return keep;
}

qsizetype TXMLTextWindow::readBytes(qsizetype count) {
  if (fByteRoom < fCarried + count) {
    // Left uncleared: the stream fills what is read, and of a short text only that much memory is touched.
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[fCarried + count]);
    if (fCarried) std::memcpy(bytes.get(), fBytes.get(), fCarried);
    fBytes = std::move(bytes);
    fByteRoom = fCarried + count;
  }
  qsizetype held = fCarried;
  while (held < fCarried + count) {
    const int64_t got = fStream->Read(fBytes.get() + held, fCarried + count - held);
    if (got <= 0) break;
    held += got;
    fRead += got;
    if (fRead > fMaxBytes) {
      fEnded = true;
      if (!fName.isEmpty()) CheckFileSize(fName, fRead, fMaxBytes);
      throw EReadError(Format("The XML text is larger than the limit of %d bytes.", {fMaxBytes}));
    }
  }
  return held;
}

bool TXMLTextWindow::decodeChunk(qsizetype count) {
  if (!fStream) {
    if (fRest.isEmpty()) return false;
    const qsizetype take = std::min(count, fRest.size());
    reserve(fSize + 2 * take + 2);
    appendLines(fRest.utf16(), take);
    fRest = fRest.mid(take);
    return true;
  }
  const qsizetype carried = fCarried;
  const qsizetype held = readBytes(count);
  if (held == carried) {
    if (carried) throw ENotUtf8{}; // the text ends within a character
    return false;
  }
  qsizetype from = 0;
  if (!fStarted) {
    fStarted = true;
    if (held >= 3 && std::memcmp(fBytes.get(), "\xEF\xBB\xBF", 3) == 0) from = 3;
  }
  const qsizetype bytes = held - from;
  reserve(fSize + 2 * bytes + 2);
  qsizetype used = 0;
  fSize += decodeUtf8Lines(fBytes.get() + from, bytes, fRoom.get() + fSize, used, fAfterCR);
  if (used > 0) {
    fAnyText = true;
    fLast = fBytes[from + used - 1];
  }
  fCarried = bytes - used;
  std::memmove(fBytes.get(), fBytes.get() + from + used, fCarried);
  return true;
}

void TXMLTextWindow::appendLines(const char16_t* src, qsizetype count) {
  if (count == 0) return;
  char16_t* out = fRoom.get() + fSize;
  auto put = [&out, src](qsizetype from, qsizetype to) {
    std::memcpy(out, src + from, (to - from) * sizeof(char16_t));
    out += to - from;
  };
  qsizetype i = fAfterCR && src[0] == u'\n' ? 1 : 0; // written with the CR that ended the last chunk
  qsizetype run = i;
  for (;;) {
    i = findBreak(src, i, count);
    if (i >= count) break;
    if (src[i] == u'\r' && i + 1 < count && src[i + 1] == u'\n') { // already CR LF: it stays in the run
      i += 2;
      continue;
    }
    put(run, i);
    *out++ = u'\r';
    *out++ = u'\n';
    run = ++i;
  }
  put(run, count);
  fSize = out - fRoom.get();
  fAnyText = true;
  fLast = src[count - 1];
  fAfterCR = fLast == u'\r';
}

void TXMLTextWindow::end() {
  fEnded = true;
  reserve(fSize + 2);
  if (fAnyText && fLast != u'\n' && fLast != u'\r') { // the last line is ended too
    fRoom[fSize++] = u'\r';
    fRoom[fSize++] = u'\n';
  }
}

bool TXMLTextWindow::RestIsUtf8() {
  if (!fStream) return true;
  try {
    while (!fEnded) {
      fSize = 0;
      if (!decodeChunk(fChunk)) fEnded = true;
    }
  } catch (const ENotUtf8&) {
    return false;
  }
  return true;
}
