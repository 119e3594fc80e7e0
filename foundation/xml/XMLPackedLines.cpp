/*
 * Out-of-line members of TPackedLines: copies share one pool text, clearing drops it, and Begin
 * and Finish let the reader carve a text, write its lines and give back the unused room.
 */
#include "foundation/xml/XMLPackedLines.h"

TPackedLines& TPackedLines::operator=(const TPackedLines& other) {
  if (this != &other) {
    // The share is taken before the old text is dropped, so that assigning from an object over the
    // same text does not free it first.
    QChar* text = other.shared();
    TXMLElementPool::Drop(fText);
    fText = text;
  }
  return *this;
}

QChar* TPackedLines::shared() const {
  return fText ? static_cast<QChar*>(TXMLElementPool::Share(fText, used() * sizeof(QChar))) : nullptr;
}

void TPackedLines::Clear() {
  TXMLElementPool::Drop(fText);
  fText = nullptr;
}

void TPackedLines::AppendTo(TStringList& sl) const {
  const int n = Count();
  for (int i = 0; i < n; ++i)
    sl.Add(Line(i).toString());
}

QChar* TPackedLines::Begin(TXMLElementPool& pool, int lines, qsizetype maxChars) {
  if (fText) Clear(); // the reader mostly fills new elements: nothing to let go of
  if (lines <= 0) return nullptr;
  fText = static_cast<QChar*>(pool.Allocate((headerSize(lines) + maxChars) * sizeof(QChar)));
  setNameLengths(0);
  setNumber(kCount, 0);
  // With 3 lines the header takes 2 * (3 + 3 + 1) = 14 characters, so the first line starts at
  // position 14.
  setNumber(kFirstStart, static_cast<uint32_t>(headerSize(lines)));
  return fText + headerSize(lines);
}

void TPackedLines::Finish(TXMLElementPool& pool, int lines, qsizetype maxChars) {
  // Only used() characters (the header and the ended lines) are kept; the rest of the carved room
  // goes back.
  if (fText) pool.Shrink(fText, (headerSize(lines) + maxChars) * sizeof(QChar), used() * sizeof(QChar));
}
