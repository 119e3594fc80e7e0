/*
 * Blends two colours one byte channel at a time and draws a gradient as one-pixel lines, each line
 * coloured by BlendColor from its coordinate.
 */
#include "uikit/controls/SarnGradient.h"

#include <cstdint>

TColor BlendColor(TColor start, TColor end, int pos, int length) {
  TColor result = 0;
  for (const int64_t mask : {0x0000FFLL, 0x00FF00LL, 0xFF0000LL}) {
    const int64_t s = start & mask, e = end & mask;
    // Each channel is blended without shifting it down and then masked back into its byte. For
    // example, start 0, end 0xFF00, pos 50 and length 100 give (0xFF00*50/100) & 0xFF00 = 0x7F00
    // for green.
    const int64_t part = length < 1 ? s : ((e - s) * pos / length + s) & mask;
    result |= static_cast<TColor>(part);
  }
  return result;
}

void DrawGradient(TCanvas* canvas, const QRect& rect, TGradientType type, TColor endColor, TColor startColor) {
  if (canvas->Brush()->Style() == bsSolid) canvas->Pen()->SetStyle(psSolid);
  if (canvas->Brush()->Style() == bsClear) canvas->Pen()->SetStyle(psClear);
  canvas->Pen()->SetWidth(1);
  const int right = rect.left() + rect.width(), bottom = rect.top() + rect.height();
  if (type == TGradientType::gtHorizontal) {
    for (int x = rect.left(); x < right; ++x) {
      canvas->Pen()->SetColor(BlendColor(startColor, endColor, x, rect.width()));
      canvas->MoveTo(x, rect.top());
      canvas->LineTo(x, bottom);
    }
  } else {
    for (int y = rect.top(); y < bottom; ++y) {
      canvas->Pen()->SetColor(BlendColor(startColor, endColor, y, rect.height()));
      canvas->MoveTo(rect.left(), y);
      canvas->LineTo(right, y);
    }
  }
}
