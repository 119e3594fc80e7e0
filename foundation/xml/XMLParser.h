// The reader of the XML model: a lenient single forward pass over one text, whose errors name the
// 1-based position and an excerpt of up to 24 characters from there.
#pragma once

#include "foundation/xml/XMLElementPool.h"

#include <QString>
#include <vector>

class TPackedLines;
class TXML;
class TXMLElement;

class TXMLParser {
public:
  // Elements nested deeper than this raise a parse error, so a hostile file cannot exhaust the stack.
  static constexpr int kMaxDepth = 1000;

  explicit TXMLParser(const QString& text);

  // Clears the document's elements and reads the prolog and every top-level element.
  void ParseDocument(TXML* doc);
  // Reads one element starting at pos into target (depth 1 for a top-level one); returns the position
  // after it. At the end of the text the target comes back without a name.
  qsizetype ParseElement(TXMLElement* target, qsizetype pos, int depth);

private:
  // A piece of a tag between blanks: where it starts and ends, its first "=" (-1 for none) and
  // whether it holds an "&".
  struct TItem {
    qsizetype from, to;
    qsizetype eq = -1;
    bool amp = false;
  };

  bool isBlank(qsizetype i) const {
    const char16_t c = p[i].unicode();
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
  }
  qsizetype skipBlanks(qsizetype i) const {
    while (i < n && isBlank(i))
      ++i;
    return i;
  }
  bool isCommentAt(qsizetype i) const;
  // The position after the comment whose tag starts at i and whose first ">" outside quotes is at tagEnd.
  qsizetype skipComment(qsizetype i, qsizetype tagEnd) const;
  qsizetype skipBlanksAndComments(qsizetype i);
  // The first ">" outside double quotes after the "<" at i, or -1; fills fItems when asked.
  qsizetype scanTag(qsizetype i, bool collectItems);
  bool isEndTagAt(qsizetype i, const QString& name) const;
  QString excerpt(qsizetype i) const;
  QString itemText(const TItem& item) const;
  // Writes an attribute item (name="value") at w as one unescaped name=value line; returns its end.
  QChar* writeAttributeLine(QChar* w, const TItem& item) const;
  // The attribute lines of the tag whose items were just collected.
  void readAttributes(TPackedLines& lines, qsizetype tagLength);
  const QString& sharedName(qsizetype from, qsizetype to);

  const QString& fText;
  const QChar* p;
  const qsizetype n;
  std::vector<TItem> fItems;
  // Recent element names: a document repeats few names, so parsed elements share their text.
  QString fNames[64];
  TXMLElementPool fPool;
};
