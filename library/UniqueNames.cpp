/*
 * Finds a name that is not taken yet. A trailing numbered suffix is stripped from the text, then
 * the base and its numbered variants are tried in turn against the taken names. The XML helpers
 * first gather those taken names from one attribute of every child.
 */
#include "library/UniqueNames.h"

#include "foundation/xml/XMLModel.h"
#include "library/ContentVocabulary.h"
#include "platform/rtl/SysUtils.h"

#include <QRegularExpression>

QString MakeUniqueName(const QStringList& list, const QString& text) {
  // The capture is greedy and the match is not anchored at the end, so "Show (3)" gives the base
  // "Show", and "A (1) (2)" gives "A (1)".
  static const QRegularExpression numbered(QStringLiteral("(.*)( \\([0-9]{1,}\\))"));
  const QRegularExpressionMatch m = numbered.match(text);
  const QString base = m.hasMatch() ? m.captured(1) : text;
  auto taken = [&list](const QString& candidate) {
    for (const QString& s : list)
      if (AnsiSameText(s, candidate)) return true;
    return false;
  };
  QString candidate = base;
  // n restarts at 1 on every call, so a gap is reused: with "Show" and "Show (2)" taken, the
  // result is "Show (1)".
  for (int n = 1; taken(candidate); ++n)
    candidate = Format("%s (%d)", {base, n});
  return candidate;
}

QString MakeUniqueAttributeValue(TXMLElementHolder* holder, const QString& text, const QString& attribute) {
  QStringList list;
  if (holder)
    for (int i = 0; i < holder->ElementCount(); ++i)
      list << holder->GetElement(i)->GetAttribute(attribute);
  return MakeUniqueName(list, text);
}

QString MakeUniqueElementName(TXMLElementHolder* holder, const QString& text) {
  return MakeUniqueAttributeValue(holder, text, cv::Name);
}
