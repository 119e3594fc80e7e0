// Attribute lines kept in one text, as the reader makes them: one piece of the reader's pool per element
// however many lines it has, and copies share it. The text holds the lengths of the lines' names (a bit per
// length, the last bit for every length from kLongNames on), the number of lines, where the first starts and
// where each ends, then the lines one after another; each number takes two characters (its high and its low
// 16 bits), and the lengths' bits four. A look-up of a name whose length no line has reads the head of the text only,
// not every line.
#pragma once

#include "foundation/xml/XMLElementPool.h"
#include "platform/rtl/StringList.h"

#include <QString>
#include <QStringView>
#include <QSysInfo>
#include <algorithm>
#include <cstring>

class TPackedLines {
public:
  TPackedLines() = default;
  TPackedLines(const TPackedLines& other) : fText(other.shared()) {}
  TPackedLines& operator=(const TPackedLines& other);
  ~TPackedLines() { TXMLElementPool::Drop(fText); }

  bool IsEmpty() const { return fText == nullptr; }
  int Count() const { return IsEmpty() ? 0 : static_cast<int>(number(kCount)); }
  // 0 <= i < Count().
  QStringView Line(int i) const {
    const uint32_t from = number(kFirstStart + i);
    return QStringView(fText + from, number(kFirstStart + i + 1) - from);
  }
  // False when no line's name (its text before the first "=") is that long; true may be either.
  bool MayHoldNameOfLength(qsizetype length) const { return !IsEmpty() && (nameLengths() & lengthBit(length)); }
  void Clear();
  // Appends every line to sl.
  void AppendTo(TStringList& sl) const;

  // Building, for the reader: Begin carves room from the pool for that number of lines and at most
  // maxChars characters in all, and returns where the first line goes; the lines are written one after
  // another, line i (from 0) ended with EndLine(i, where it ends, the length of its name). Until every line is
  // ended, Count() counts those ended. Finish gives the room the lines did not take back to the pool. Without lines the
  // text stays empty.
  QChar* Begin(TXMLElementPool& pool, int lines, qsizetype maxChars);
  void EndLine(int i, const QChar* end, qsizetype nameLength) {
    setNumber(kFirstStart + i + 1, static_cast<uint32_t>(end - fText));
    setNumber(kCount, static_cast<uint32_t>(i + 1));
    setNameLengths(nameLengths() | lengthBit(nameLength));
  }
  void Finish(TXMLElementPool& pool, int lines, qsizetype maxChars);

private:
  // The numbers at the head of the text: the name lengths' bits (in the room of two numbers), the count, then
  // the line positions (one more than the lines).
  static constexpr qsizetype kNameLengths = 0, kCount = 2, kFirstStart = 3, kLongNames = 63;
  static qsizetype headerSize(qsizetype lines) { return 2 * (kFirstStart + lines + 1); }
  static uint64_t lengthBit(qsizetype length) { return uint64_t(1) << std::min(length, kLongNames); }
  // The bits take the first four characters as they are in memory.
  uint64_t nameLengths() const {
    uint64_t v;
    std::memcpy(&v, fText + 2 * kNameLengths, sizeof v);
    return v;
  }
  void setNameLengths(uint64_t v) { std::memcpy(static_cast<void*>(fText + 2 * kNameLengths), &v, sizeof v); }
  // The two characters read at once: in memory the high half comes first.
  uint32_t number(qsizetype k) const {
    uint32_t v;
    std::memcpy(&v, fText + 2 * k, sizeof v);
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? v << 16 | v >> 16 : v;
  }
  void setNumber(qsizetype k, uint32_t v) {
    fText[2 * k] = QChar(static_cast<char16_t>(v >> 16));
    fText[2 * k + 1] = QChar(static_cast<char16_t>(v & 0xFFFF));
  }
  // The characters in use: the header and the lines ended.
  qsizetype used() const { return number(kFirstStart + Count()); }
  QChar* shared() const;

  QChar* fText = nullptr;
};
