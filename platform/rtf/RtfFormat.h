// The character and paragraph properties the rich-text codec keeps, and their mapping onto the
// document's formats. The reader and the writer both go through these, so the writer's output
// reads back to the formats it was written from.
#pragma once

#include <QColor>
#include <QString>

class QTextBlock;
class QTextBlockFormat;
class QTextCharFormat;

// Indents and spacing are kept in twips, limited to what a page can hold.
constexpr int kRtfMaxTwips = 31680;
// Font sizes in half points, 1 to 1638 points.
constexpr int kRtfMaxHalfPoints = 3276;

struct TRtfCharProps {
  QString Family;     // empty: the document's font
  int HalfPoints = 0; // 0: the document's size
  bool Bold = false, Italic = false, Underline = false, Strike = false;
  QColor Color, Highlight; // invalid: none
  QString Href;            // a link's target; empty: no link
  bool operator==(const TRtfCharProps&) const = default;
};

enum class TRtfAlign { Left, Center, Right, Justify };

struct TRtfParaProps {
  TRtfAlign Align = TRtfAlign::Left;
  int LeftIndent = 0, RightIndent = 0, FirstIndent = 0, SpaceBefore = 0, SpaceAfter = 0; // twips
  bool Bullet = false;
  bool operator==(const TRtfParaProps&) const = default;
};

QTextCharFormat CharFormatOf(const TRtfCharProps& Props);
TRtfCharProps CharPropsOf(const QTextCharFormat& Format);
// Everything but the bullet, which is the block's membership of a list.
QTextBlockFormat BlockFormatOf(const TRtfParaProps& Props);
TRtfParaProps ParaPropsOf(const QTextBlock& Block);

// Whether a character of text can stand in the document and in the written form; the reader leaves
// the others out and the writer never writes them (control characters but the tab, paragraph
// separators, object and frame marks, non-characters).
bool IsRtfTextChar(char16_t C);
// The longest font name the reader keeps.
constexpr int kRtfMaxFontName = 256;
