// The text values of the elements the reader makes, written one after another into chunks of string room
// that they share: each value is an ordinary string holding its chunk, so that reading a document takes one
// allocation per chunk rather than one per value, and freeing it one per chunk. A chunk goes with the last
// string that holds it; a value changed while others share its chunk is copied first, as any shared string is.
// The first chunk is small and each next one twice the size up to the largest, so that a small document
// takes little room, nor does a value kept from it hold much.
#pragma once

#include <QString>
#include <QStringView>

class TXMLValueTexts {
public:
  // Units of the first chunk and of the largest; a value longer than a quarter of the largest gets room of its own.
  static constexpr qsizetype kFirstChunkUnits = 64;
  static constexpr qsizetype kChunkUnits = qsizetype(32) << 10;
  static constexpr qsizetype kLongestShared = kChunkUnits / 4;

  TXMLValueTexts() = default;
  ~TXMLValueTexts();
  TXMLValueTexts(const TXMLValueTexts&) = delete;
  TXMLValueTexts& operator=(const TXMLValueTexts&) = delete;

  // The text as a value, with its references unescaped when asked (raising as XMLUnescape does).
  QString Make(QStringView text, bool unescape);

private:
  // Lets go of the current chunk.
  void release();

  QTypedArrayData<char16_t>* fChunk = nullptr;
  char16_t* fRoom = nullptr;
  qsizetype fUnits = 0;
  qsizetype fUsed = 0;
  // The values written into the current chunk.
  int fCarved = 0;
};
