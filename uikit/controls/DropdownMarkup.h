// The drop-down box's line mark-up. Each line is a run of segments separated by "_"; after an
// underscore a marker may follow: "!link_text_" (a linked segment), "Ctext_", "Ltext_", "Rtext_" (a
// column: centred, left, right) or "b_", "i_", "u_" (bold, italic, underline toggled for the rest of
// the line). Leading blanks indent the line.
#pragma once

#include <QList>
#include <QRect>
#include <QString>

enum class TDataAlign { daNone, daLeft, daRight, daCenter };

// Decoration bits; each toggles the font's style.
constexpr unsigned ddItalic = 2, ddBold = 4, ddUnderline = 8;

// One segment of the parsed text.
struct TSarnDropdownDataItem {
  bool NewLine = false; // the segment starts a line
  int Indent = 0;       // leading blanks of its line
  QString Text;
  QString Link; // non-empty: the segment is clickable
  TDataAlign tab = TDataAlign::daNone;
  unsigned decoration = 0;
  QRect TextRect; // computed when drawing

  // The next segment of a line: it carries on the decoration only.
  static TSarnDropdownDataItem Following(const TSarnDropdownDataItem& Previous) {
    TSarnDropdownDataItem item;
    item.decoration = Previous.decoration;
    return item;
  }
};

QList<TSarnDropdownDataItem> ParseDropdownMarkup(const QString& Markup);

// Text put into mark-up (a name, a file) with its underscores turned into a private character that
// the parser takes as text; MarkupUnescape gives the text back for showing and for links.
QString MarkupEscape(const QString& Text);
QString MarkupUnescape(const QString& Text);
