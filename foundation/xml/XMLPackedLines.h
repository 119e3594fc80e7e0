// Attribute lines kept in one text, as the reader makes them: one piece of the reader's pool per element
// however many lines it has, and copies share it. The text holds the number of lines, where the first
// starts and where each ends, then the lines one after another; each number takes two characters (its
// high and its low 16 bits).
#pragma once

#include "foundation/xml/XMLElementPool.h"
#include "platform/rtl/StringList.h"

#include <QString>
#include <QStringView>
#include <QSysInfo>
#include <cstring>

class TPackedLines {
public:
  TPackedLines() = default;
  TPackedLines(const TPackedLines& other) : fText(other.shared()) {}
  TPackedLines& operator=(const TPackedLines& other);
  ~TPackedLines() { TXMLElementPool::Drop(fText); }

  bool IsEmpty() const { return fText == nullptr; }
  int Count() const { return IsEmpty() ? 0 : static_cast<int>(number(0)); }
  // 0 <= i < Count().
  QStringView Line(int i) const {
    const uint32_t from = number(i + 1);
    return QStringView(fText + from, number(i + 2) - from);
  }
  void Clear();
  // Appends every line to sl.
  void AppendTo(TStringList& sl) const;

  // Building, for the reader: Begin carves room from the pool for that number of lines and at most
  // maxChars characters in all, and returns where the first line goes; the lines are written one after
  // another, line i (from 0) ended with EndLine(i, where it ends). Until every line is ended, Count()
  // counts those ended. Finish gives the room the lines did not take back to the pool. Without lines the
  // text stays empty.
  QChar* Begin(TXMLElementPool& pool, int lines, qsizetype maxChars);
  void EndLine(int i, const QChar* end) {
    setNumber(i + 2, static_cast<uint32_t>(end - fText));
    setNumber(0, static_cast<uint32_t>(i + 1));
  }
  void Finish(TXMLElementPool& pool, int lines, qsizetype maxChars);

private:
  static qsizetype headerSize(qsizetype lines) { return 4 + 2 * lines; }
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
  qsizetype used() const { return number(Count() + 1); }
  QChar* shared() const;

  QChar* fText = nullptr;
};
