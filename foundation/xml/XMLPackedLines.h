// Attribute lines kept in one text, as the reader makes them: one allocation per element however many
// lines it has. The text holds the number of lines, the end of each line, then the lines one after
// another; each number takes two characters (its high and its low 16 bits).
#pragma once

#include "platform/rtl/StringList.h"

#include <QString>
#include <QStringView>

class TPackedLines {
public:
  bool IsEmpty() const { return fText.isEmpty(); }
  int Count() const { return IsEmpty() ? 0 : static_cast<int>(number(0)); }
  // 0 <= i < Count().
  QStringView Line(int i) const {
    const qsizetype from = i == 0 ? headerSize(Count()) : number(i);
    return QStringView(fText).sliced(from, number(i + 1) - from);
  }
  void Clear() { fText = QString(); }
  // Appends every line to sl.
  void AppendTo(TStringList& sl) const;

  // Building, for the reader: Begin with the number of lines and the most characters they can take,
  // which returns where the first line goes; write the lines one after another and end each with
  // EndLine(where it ends). Without lines the text stays empty.
  QChar* Begin(int lines, qsizetype maxChars);
  void EndLine(const QChar* end);
  // After an error while building: keeps only the lines ended so far.
  void KeepEnded();

private:
  static qsizetype headerSize(qsizetype lines) { return 2 + 2 * lines; }
  uint32_t number(qsizetype k) const { return uint32_t(fText[2 * k].unicode()) << 16 | fText[2 * k + 1].unicode(); }
  void setNumber(qsizetype k, uint32_t v) {
    QChar* d = fText.data();
    d[2 * k] = QChar(static_cast<char16_t>(v >> 16));
    d[2 * k + 1] = QChar(static_cast<char16_t>(v & 0xFFFF));
  }

  QString fText;
  int fEnded = 0;
};
