// The search for the next character that matters, shared by the reader and the unescaping of values.
#pragma once

#include <QChar>
#include <QtGlobal>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

// The first of the characters `stops` from i on, or n. Eight characters are looked at at once where the
// processor allows.
template <char16_t... stops> inline qsizetype firstOf(const QChar* p, qsizetype i, qsizetype n) {
#ifdef __SSE2__
  for (; i + 8 <= n; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i hits = _mm_setzero_si128();
    ((hits = _mm_or_si128(hits, _mm_cmpeq_epi16(v, _mm_set1_epi16(static_cast<short>(stops))))), ...);
    if (const int mask = _mm_movemask_epi8(hits)) return i + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
  }
#endif
  for (; i < n; ++i) {
    const char16_t c = p[i].unicode();
    if (((c == stops) || ...)) return i;
  }
  return n;
}
