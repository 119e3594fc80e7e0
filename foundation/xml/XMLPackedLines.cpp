#include "foundation/xml/XMLPackedLines.h"

#include <algorithm>

void TPackedLines::AppendTo(TStringList& sl) const {
  const int n = Count();
  for (int i = 0; i < n; ++i)
    sl.Add(Line(i).toString());
}

QChar* TPackedLines::Begin(int lines, qsizetype maxChars) {
  fText = QString();
  fEnded = 0;
  if (lines <= 0) return nullptr;
  fText.resize(headerSize(lines) + maxChars);
  setNumber(0, static_cast<uint32_t>(lines));
  return fText.data() + headerSize(lines);
}

void TPackedLines::EndLine(const QChar* end) {
  const qsizetype at = end - fText.constData();
  setNumber(++fEnded, static_cast<uint32_t>(at));
  if (fEnded == Count()) fText.truncate(at);
}

void TPackedLines::KeepEnded() {
  if (IsEmpty() || fEnded == Count()) return;
  TPackedLines kept;
  QChar* w = kept.Begin(fEnded, fText.size());
  for (int i = 0; i < fEnded; ++i) {
    const QStringView line = Line(i);
    std::copy(line.begin(), line.end(), w);
    w += line.size();
    kept.EndLine(w);
  }
  *this = std::move(kept);
}
