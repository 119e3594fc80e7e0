/*
 * Parses the drop-down mark-up into segments. ParseDropdownMarkup splits the text into lines, and
 * ParseLine cuts each line at underscores into items that carry on the previous item's decoration.
 * TakeMarker then reads the marker after each underscore into the current item. MarkupEscape and
 * MarkupUnescape swap underscores with a private character, so that escaped text never splits a
 * segment.
 */
#include "uikit/controls/DropdownMarkup.h"

#include <QRegularExpression>

namespace {

constexpr QChar kEscapedUnderscore(0xE05F);

// Reads the marker at the start of Rest into Item; false when Rest holds none.
bool TakeMarker(QString& Rest, TSarnDropdownDataItem& Item) {
  // Rest is never empty here, because ParseLine returns before calling on empty text; close is the
  // first underscore after the marker character.
  const QChar first = Rest.at(0);
  const qsizetype close = Rest.indexOf(QLatin1Char('_'), 1);
  // When a link has no underscore after it, the item keeps no text and what follows stays in Rest.
  if (first == QLatin1Char('!') && close > 0) {
    Item.Link = Rest.mid(1, close - 1);
    Rest = Rest.mid(close + 1);
    if (const qsizetype end = Rest.indexOf(QLatin1Char('_')); end >= 0) {
      Item.Text = Rest.left(end);
      Rest = Rest.mid(end + 1);
    }
    return true;
  }
  const QString columns = QStringLiteral("CLR");
  if (const qsizetype column = columns.indexOf(first); column >= 0 && close > 0) {
    static constexpr TDataAlign kAligns[] = {TDataAlign::daCenter, TDataAlign::daLeft, TDataAlign::daRight};
    Item.Text = Rest.mid(1, close - 1);
    // The position in "CLR" picks the alignment, so C, L and R give centre, left and right.
    Item.tab = kAligns[column];
    Rest = Rest.mid(close + 1);
    return true;
  }
  const QString toggles = QStringLiteral("ibu");
  // A toggle is one letter then an underscore (close == 1); XOR lets a second "b_" switch bold off
  // again.
  if (const qsizetype toggle = toggles.indexOf(first); toggle >= 0 && close == 1) {
    static constexpr unsigned kBits[] = {ddItalic, ddBold, ddUnderline};
    Item.decoration ^= kBits[toggle];
    Rest = Rest.mid(2);
    return true;
  }
  return false;
}

void ParseLine(const QString& Line, QList<TSarnDropdownDataItem>& Items) {
  TSarnDropdownDataItem first;
  first.NewLine = true;
  qsizetype start = 0;
  while (start < Line.size() && Line.at(start) == QLatin1Char(' '))
    ++start;
  first.Indent = static_cast<int>(start);
  Items.append(first);
  QString rest = Line.mid(start);
  // E.g. "ab_b_cd" yields "ab", an empty bold item and a bold "cd".
  for (qsizetype bar = rest.indexOf(QLatin1Char('_')); bar >= 0; bar = rest.indexOf(QLatin1Char('_'))) {
    Items.last().Text = rest.left(bar);
    rest = rest.mid(bar + 1);
    Items.append(TSarnDropdownDataItem::Following(Items.last()));
    // A line ending in an underscore ends with an empty item.
    if (rest.isEmpty()) return;
    // Text without a marker stays in Rest and becomes the next segment's text, once.
    TakeMarker(rest, Items.last());
    if (!rest.isEmpty()) Items.append(TSarnDropdownDataItem::Following(Items.last()));
  }
  if (!rest.isEmpty()) Items.last().Text = rest;
}

} // namespace

QList<TSarnDropdownDataItem> ParseDropdownMarkup(const QString& Markup) {
  QList<TSarnDropdownDataItem> items;
  if (Markup.isEmpty()) return items;
  static const QRegularExpression kLineBreak(QStringLiteral("\r\n|\r|\n"));
  QStringList lines = Markup.split(kLineBreak);
  if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast(); // a final line break ends the last line
  for (const QString& line : lines)
    ParseLine(line, items);
  return items;
}

QString MarkupEscape(const QString& Text) {
  QString escaped = Text;
  return escaped.replace(QLatin1Char('_'), kEscapedUnderscore);
}

QString MarkupUnescape(const QString& Text) {
  QString plain = Text;
  return plain.replace(kEscapedUnderscore, QLatin1Char('_'));
}
