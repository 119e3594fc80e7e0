/*
 * Converts the font, pen and brush properties into the toolkit's QFont, QPen and QBrush, and
 * copies them between objects. Each Assign copies only from an object of its own kind and hands
 * any other source to the base class. It fires Changed only when some field really differs.
 */
#include "platform/ui/graphics/GraphicsObjects.h"

#include <cmath>

// Points from the negative pixel height: a height of -11 gives lround(11*72/96) = lround(8.25) =
// 8.
int TFont::Size() const { return static_cast<int>(std::lround(-fHeight * 72.0 / PixelsPerInch)); }

// Example: 10 points gives -lround(10*96/72) = -13, and SetHeight fires Changed only if that
// differs from the current height.
void TFont::SetSize(int points) { SetHeight(-static_cast<int>(std::lround(points * double(PixelsPerInch) / 72))); }

void TFont::Assign(TPersistent* Source) {
  const auto* source = dynamic_cast<const TFont*>(Source);
  if (!source) return TPersistent::Assign(Source);
  // An equal font returns without firing Changed.
  if (*this == *source) return;
  fName = source->fName;
  fHeight = source->fHeight;
  fColor = source->fColor;
  fStyle = source->fStyle;
  Changed();
}

bool TFont::operator==(const TFont& o) const {
  return fName == o.fName && fHeight == o.fHeight && fColor == o.fColor && fStyle == o.fStyle;
}

QFont TFont::ToQFont() const {
  QFont f(fName);
  // The height's magnitude, never below 1 pixel; both signs give the same size.
  f.setPixelSize(std::max(1, std::abs(fHeight)));
  f.setBold(fStyle & fsBold);
  f.setItalic(fStyle & fsItalic);
  f.setUnderline(fStyle & fsUnderline);
  f.setStrikeOut(fStyle & fsStrikeOut);
  return f;
}

void TPen::Assign(TPersistent* Source) {
  const auto* source = dynamic_cast<const TPen*>(Source);
  if (!source) return TPersistent::Assign(Source);
  if (fColor == source->fColor && fWidth == source->fWidth && fStyle == source->fStyle) return;
  fColor = source->fColor;
  fWidth = source->fWidth;
  fStyle = source->fStyle;
  Changed();
}

QPen TPen::ToQPen() const {
  // psClear returns before the table is used. The table is indexed by TPenStyle's value, so its
  // order must follow that enum; psInsideFrame draws solid.
  if (fStyle == psClear) return QPen(Qt::NoPen);
  static const Qt::PenStyle styles[] = {Qt::SolidLine,      Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                        Qt::DashDotDotLine, Qt::NoPen,    Qt::SolidLine};
  QPen pen(ToQColor(fColor), fWidth, styles[fStyle]);
  // Flat caps and mitred joins end lines exactly at their points, without the square extension the
  // toolkit gives by default.
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

void TBrush::SetColor(TColor v) {
  // Returns early only for a brush that is not clear, so a clear brush always turns solid here,
  // even when the colour is the same.
  if (fColor == v && fStyle != bsClear) return;
  fColor = v;
  if (fStyle == bsClear) fStyle = bsSolid;
  Changed();
}

void TBrush::Assign(TPersistent* Source) {
  const auto* source = dynamic_cast<const TBrush*>(Source);
  if (!source) return TPersistent::Assign(Source);
  if (fColor == source->fColor && fStyle == source->fStyle) return;
  fColor = source->fColor;
  fStyle = source->fStyle;
  Changed();
}

QBrush TBrush::ToQBrush() const {
  // Indexed by TBrushStyle's value, so the order must follow that enum.
  static const Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::NoBrush,    Qt::HorPattern,   Qt::VerPattern,
                                          Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
  return QBrush(ToQColor(fColor), styles[fStyle]);
}
