#include "foundation/xml/XMLValueTexts.h"

#include "foundation/xml/XMLEscape.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace {

// Each value takes at least one character and its terminating null, so a chunk never holds more than this.
int mostValues(qsizetype units) {
  return int(units / 2);
}

} // namespace

TXMLValueTexts::~TXMLValueTexts() {
  release();
}

void TXMLValueTexts::release() {
  if (!fChunk) return;
  // The chunk is counted once for every value it could hold, and once for this writer, while it is written:
  // the values written take theirs as they are made, and what was never written goes now.
  const int unused = mostValues(fUnits) + 1 - fCarved;
  if (fChunk->ref_.fetchAndSubOrdered(unused) == unused) QTypedArrayData<char16_t>::deallocate(fChunk);
  fChunk = nullptr;
}

QString TXMLValueTexts::Make(QStringView text, bool unescape) {
  if (text.isEmpty()) return text.toString();
  if (text.size() > kLongestShared) return unescape ? XMLUnescape(text) : text.toString();
  const qsizetype need = text.size() + 1; // and the null that ends every string's text
  if (!fChunk || fUsed + need > fUnits) {
    release();
    const qsizetype units =
        std::min(kChunkUnits, std::max({fUnits * 2, kFirstChunkUnits, qsizetype(std::bit_ceil(size_t(need)))}));
    auto [chunk, room] = QTypedArrayData<char16_t>::allocate(units);
    if (!chunk) throw std::bad_alloc();
    chunk->ref_.storeRelaxed(mostValues(units) + 1);
    fUnits = units;
    fChunk = chunk;
    fRoom = room;
    fUsed = 0;
    fCarved = 0;
  }
  char16_t* const start = fRoom + fUsed;
  QChar* const value = reinterpret_cast<QChar*>(start);
  // References only ever shorten the text, so the room for it holds the value unescaped.
  qsizetype size = text.size();
  if (unescape)
    size = XMLUnescapeTo(value, text) - value;
  else
    std::memcpy(start, text.utf16(), size * sizeof(char16_t));
  start[size] = u'\0';
  fUsed += size + 1;
  ++fCarved;
  return QString(QString::DataPointer(fChunk, start, size));
}
