/*
 * Converts between the codec's property records and the document's formats: CharFormatOf and
 * BlockFormatOf for reading, CharPropsOf and ParaPropsOf for writing. Twips convert to and from
 * the document's pixels through a single factor. Only properties that differ from the default are
 * set, so the properties the writer reads out map back to the same format.
 */
#include "platform/rtf/RtfFormat.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextList>
#include <algorithm>
#include <cmath>

namespace {

// The document measures in pixels at 96 per inch: 15 twips each.
constexpr double kTwipsPerPixel = 15.0;

double PixelsOf(int Twips) {
  return Twips / kTwipsPerPixel;
}

// Non-finite pixels give 0. The inner clamp keeps the product within what lround and the int cast
// can hold, and the outer clamp keeps it to a page. For example, 48 px gives 720 twips, while 3000
// px gives 45000, which is clamped to 31680.
int TwipsOf(double Pixels) {
  if (!std::isfinite(Pixels)) return 0;
  return std::clamp(static_cast<int>(std::lround(std::clamp(Pixels * kTwipsPerPixel, -1e9, 1e9))), -kRtfMaxTwips,
                    kRtfMaxTwips);
}

} // namespace

QTextCharFormat CharFormatOf(const TRtfCharProps& Props) {
  QTextCharFormat f;
  if (!Props.Family.isEmpty()) f.setFontFamilies(QStringList{Props.Family});
  // Half points halve to points, so \fs24 gives 12 pt.
  if (Props.HalfPoints > 0) f.setFontPointSize(Props.HalfPoints / 2.0);
  if (Props.Bold) f.setFontWeight(QFont::Bold);
  if (Props.Italic) f.setFontItalic(true);
  if (Props.Underline) f.setFontUnderline(true);
  if (Props.Strike) f.setFontStrikeOut(true);
  if (Props.Color.isValid()) f.setForeground(Props.Color);
  if (Props.Highlight.isValid()) f.setBackground(Props.Highlight);
  if (!Props.Href.isEmpty()) {
    f.setAnchor(true);
    f.setAnchorHref(Props.Href);
  }
  return f;
}

TRtfCharProps CharPropsOf(const QTextCharFormat& Format) {
  TRtfCharProps p;
  p.Family = Format.fontFamilies().toStringList().value(0);
  const double size = Format.fontPointSize();
  if (size > 0 && std::isfinite(size))
    p.HalfPoints = std::clamp(static_cast<int>(std::lround(std::min(size * 2, 1e6))), 1, kRtfMaxHalfPoints);
  p.Bold = Format.fontWeight() >= QFont::Bold;
  p.Italic = Format.fontItalic();
  p.Underline = Format.fontUnderline();
  p.Strike = Format.fontStrikeOut();
  // rgb() drops the alpha, so a colour read back compares equal to the one written.
  if (Format.foreground().style() != Qt::NoBrush) p.Color = QColor(Format.foreground().color().rgb());
  if (Format.background().style() != Qt::NoBrush) p.Highlight = QColor(Format.background().color().rgb());
  if (Format.isAnchor()) p.Href = Format.anchorHref();
  return p;
}

QTextBlockFormat BlockFormatOf(const TRtfParaProps& Props) {
  QTextBlockFormat f;
  switch (Props.Align) {
  case TRtfAlign::Left:
    break;
  case TRtfAlign::Center:
    f.setAlignment(Qt::AlignHCenter);
    break;
  case TRtfAlign::Right:
    f.setAlignment(Qt::AlignRight);
    break;
  case TRtfAlign::Justify:
    f.setAlignment(Qt::AlignJustify);
    break;
  }
  if (Props.LeftIndent) f.setLeftMargin(PixelsOf(Props.LeftIndent));
  if (Props.RightIndent) f.setRightMargin(PixelsOf(Props.RightIndent));
  if (Props.FirstIndent) f.setTextIndent(PixelsOf(Props.FirstIndent));
  // A hanging first line's tab goes to the paragraph's indent, where its wrapped lines stand, as in a word
  // processor (a bullet and its text); the toolkit would take it to its next default stop. Its tab stops count
  // from where the first line starts.
  if (Props.FirstIndent < 0 && Props.LeftIndent + Props.FirstIndent >= 0)
    f.setTabPositions({QTextOption::Tab(PixelsOf(-Props.FirstIndent), QTextOption::LeftTab)});
  if (Props.SpaceBefore) f.setTopMargin(PixelsOf(Props.SpaceBefore));
  if (Props.SpaceAfter) f.setBottomMargin(PixelsOf(Props.SpaceAfter));
  return f;
}

TRtfParaProps ParaPropsOf(const QTextBlock& Block) {
  const QTextBlockFormat f = Block.blockFormat();
  TRtfParaProps p;
  // Justify is tested before centre, and centre before right, so a block with several bits set
  // takes the first match. A block with none of these bits reads as Left.
  const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
  if (a & Qt::AlignJustify)
    p.Align = TRtfAlign::Justify;
  else if (a & Qt::AlignHCenter)
    p.Align = TRtfAlign::Center;
  else if (a & Qt::AlignRight)
    p.Align = TRtfAlign::Right;
  p.LeftIndent = TwipsOf(f.leftMargin());
  p.RightIndent = TwipsOf(f.rightMargin());
  p.FirstIndent = TwipsOf(f.textIndent());
  p.SpaceBefore = TwipsOf(f.topMargin());
  p.SpaceAfter = TwipsOf(f.bottomMargin());
  // The bullet comes from list membership, not from the block format.
  p.Bullet = Block.textList() != nullptr;
  return p;
}

bool IsRtfTextChar(char16_t C) {
  return (C >= 0x20 || C == u'\t') && C != 0x2029 && C != 0xFDD0 && C != 0xFDD1 && C != 0xFFFC && C != 0xFFFE &&
         C != 0xFFFF;
}
