// The reader of the XML model: a lenient single forward pass over a text window (XMLTextWindow.h),
// whose errors name the 1-based position in the whole text and an excerpt of up to 24 characters from
// there. Positions are kept within the window; where the reader asks for more text, the positions it
// still needs move down with the window. A text that ends inside a comment, a tag, a value or the children
// of an element is refused: what reads is always the whole text, never a part of it cut short.
#pragma once

#include "foundation/xml/XMLElementPool.h"
#include "foundation/xml/XMLTextWindow.h"
#include "foundation/xml/XMLValueTexts.h"

#include <QString>
#include <memory>
#include <vector>

class TPackedLines;
class TXML;
class TXMLElement;

class TXMLParser {
public:
  // Elements nested deeper than this raise a parse error, so a hostile file cannot exhaust the stack.
  static constexpr int kMaxDepth = 1000;

  // Without keepChildren the elements below the top level are read (and checked) one at a time into an element of
  // their depth that the next one overwrites: the text is checked without building its tree.
  explicit TXMLParser(TXMLTextWindow& text, bool keepChildren = true);
  ~TXMLParser();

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

  // Raises the depth error beyond kMaxDepth.
  void checkDepth(qsizetype pos, int depth);
  // ParseElement for an element just made (nothing of it to clear), from pos past blanks and comments.
  qsizetype parseInto(TXMLElement* target, qsizetype pos, int depth);
  // The element that a child at that depth is read into when children are not kept.
  TXMLElement* scratch(int depth);

  bool isBlank(qsizetype i) const {
    const char16_t c = p[i].unicode();
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
  }
  // Moves the window on, keeping the text from keep on; keep and every other position given move down
  // with it. False, with nothing moved, at the end of the text.
  template <typename... TPositions> bool more(qsizetype& keep, TPositions&... others) {
    const qsizetype shift = fWindow.More(keep);
    if (shift < 0) return false;
    p = fWindow.Data();
    n = fWindow.Size();
    keep -= shift;
    ((others -= shift), ...);
    return true;
  }
  // True when count characters from i are in the window (keep <= i stays in it too); false when the
  // text ends before.
  bool have(qsizetype& keep, qsizetype& i, qsizetype count) {
    if (&keep == &i) return have(i, count);
    while (i + count > n)
      if (!more(keep, i)) return false;
    return true;
  }
  bool have(qsizetype& i, qsizetype count) {
    while (i + count > n)
      if (!more(i)) return false;
    return true;
  }
  qsizetype skipBlanks(qsizetype i) {
    for (;;) {
      while (i < n && isBlank(i))
        ++i;
      if (i < n || !more(i)) return i;
    }
  }
  // The position in the whole text, 1-based, for messages.
  int64_t place(qsizetype i) const { return fWindow.Base() + i + 1; }
  bool isCommentAt(qsizetype& i);
  // The position after the comment whose tag starts at i and whose first ">" outside quotes is at tagEnd;
  // raises when the text ends inside it.
  qsizetype skipComment(qsizetype i, qsizetype tagEnd);
  qsizetype skipBlanksAndComments(qsizetype i);
  // The first ">" outside double quotes after the "<" at i, or -1; fills fItems when asked.
  qsizetype scanTag(qsizetype& i, bool collectItems);
  // The items collected move down with the window.
  void shiftItems(qsizetype shift);
  bool isEndTagAt(qsizetype& keep, qsizetype& i, const QString& name);
  QString excerpt(qsizetype i);
  QString itemText(const TItem& item) const;
  // Writes an attribute item (name="value") at w as one unescaped name=value line; returns its end.
  QChar* writeAttributeLine(QChar* w, const TItem& item) const;
  // The attribute lines of the tag whose items were just collected; raises for a name the writer could not
  // write back.
  void readAttributes(TPackedLines& lines, qsizetype tagLength);
  // The same checks of the attributes without keeping them: only an item that holds a reference, or whose name is not
  // plain as it stands, is written out (into room of its own) to be checked.
  void checkAttributes();
  // The element name from..to, shared with the elements read before; raises for a name the writer could
  // not write back (IsWritableXMLName).
  const QString& sharedName(qsizetype from, qsizetype to);
  [[noreturn]] void badName(qsizetype at, QStringView name);
  // The errors of a text that ends, or goes on, where a tag should begin (at) or end (the tag begun at at).
  [[noreturn]] void expectingLessThan(qsizetype at);
  [[noreturn]] void expectingGreaterThan(qsizetype at, const QString& tag);

  TXMLTextWindow& fWindow;
  const bool fKeepChildren;
  const QChar* p;
  qsizetype n;
  std::vector<TItem> fItems;
  // Recent element names: a document repeats few names, so parsed elements share their text.
  QString fNames[64];
  // An element name read so far holds the diff prefix.
  bool fMarkedNames = false;
  TXMLElementPool fPool;
  TXMLValueTexts fValues;
  // The lists of children read are carved from the pool too.
  TXMLElementPool::TCarving fCarving{fPool};
  // By depth, when children are not kept.
  std::vector<std::unique_ptr<TXMLElement>> fScratch;
  // Where checkAttributes writes an item out.
  std::vector<QChar> fCheckedLine;
};
