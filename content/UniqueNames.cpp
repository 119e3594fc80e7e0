/*
 * Hands out names that no name in a set already has, comparing case-insensitively through Folded.
 * A TUniqueNames is filled from a string list or from one attribute of a holder's children. Take
 * returns the text's base when free, else the base with the first free " (n)", and adds the result
 * to the set so a later Take avoids it. The free functions build a set, take one name and drop the
 * set.
 */
#include "content/UniqueNames.h"

#include "foundation/xml/XMLModel.h"
#include "content/ContentVocabulary.h"
#include "platform/rtl/SysUtils.h"

#include <QRegularExpression>

namespace {

// The text as a case-insensitive comparison sees it: each character folded on its own, as QString::compare
// does (a folding that would lengthen the text is not made).
QString Folded(const QString& text) {
  QString folded;
  folded.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    // A surrogate pair is folded as one character, as the comparison sees it.
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
      c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
    c = QChar::toCaseFolded(c);
    if (QChar::requiresSurrogates(c)) {
      folded += QChar(QChar::highSurrogate(c));
      folded += QChar(QChar::lowSurrogate(c));
    } else {
      folded += QChar(char16_t(c));
    }
  }
  return folded;
}

} // namespace

TUniqueNames::TUniqueNames(const QStringList& taken) {
  fTaken.reserve(taken.size());
  for (const QString& name : taken)
    take(name);
}

TUniqueNames::TUniqueNames(const TXMLElementHolder* holder, const QString& attribute) {
  if (!holder) return;
  fTaken.reserve(holder->ElementCount());
  for (int i = 0; i < holder->ElementCount(); ++i)
    take(holder->GetElement(i)->GetAttribute(attribute));
}

bool TUniqueNames::taken(const QString& name) const {
  return fTaken.contains(Folded(name));
}

void TUniqueNames::take(const QString& name) {
  fTaken.insert(Folded(name));
}

QString TUniqueNames::Take(const QString& text) {
  static const QRegularExpression numbered(QStringLiteral("(.*)( \\([0-9]{1,}\\))"));
  const QRegularExpressionMatch m = numbered.match(text);
  // A numbered text counts from its base: "Trip (2)" yields "Trip" when that is free, else "Trip
  // (1)" or the next free number, never "Trip (2) (1)".
  const QString base = m.hasMatch() ? m.captured(1) : text;
  QString candidate = base;
  if (taken(candidate)) {
    // Names are only ever added, so the numbers tried for this base before are still taken.
    int& n = fNext[Folded(base)];
    do
      candidate = Format("%s (%d)", {base, ++n});
    while (taken(candidate));
  }
  take(candidate);
  return candidate;
}

QString MakeUniqueName(const QStringList& list, const QString& text) {
  return TUniqueNames(list).Take(text);
}

QString MakeUniqueAttributeValue(TXMLElementHolder* holder, const QString& text, const QString& attribute) {
  return TUniqueNames(holder, attribute).Take(text);
}

QString MakeUniqueElementName(TXMLElementHolder* holder, const QString& text) {
  return MakeUniqueAttributeValue(holder, text, cv::Name);
}
