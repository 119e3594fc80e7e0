/*
 * Computes a two-colour gradient per pixel and paints it as one-pixel lines. Each line gets the
 * colour GradientColorAt gives at its first pixel; gtNone is painted as lines of the start colour.
 */
#include "uikit/dialogs/GradientFill.h"

#include <algorithm>

TColor GradientColorAt(TColor start, TColor end, TBackgroundGradient gradient, const QRect& rect, QPoint point) {
  if (gradient == TBackgroundGradient::gtNone) return start;
  const bool vertical = gradient == TBackgroundGradient::gtVertical;
  // Dividing by the size minus one gives the last line the end colour, and the floor of 1 keeps a
  // one-pixel rect from dividing by zero. Example: width 101, x 50 from the left, and a channel
  // going from 0 to 200 gives 100.
  const int range = std::max(1, (vertical ? rect.height() : rect.width()) - 1);
  const int pos = std::clamp(vertical ? point.y() - rect.top() : point.x() - rect.left(), 0, range);
  TColor result = 0;
  for (int shift : {0, 8, 16}) {
    const int a = (start >> shift) & 0xFF, b = (end >> shift) & 0xFF;
    result |= static_cast<TColor>(a + (b - a) * pos / range) << shift;
  }
  return result;
}

void FillGradient(TCanvas* canvas, const QRect& rect, TColor start, TColor end, TBackgroundGradient gradient) {
  canvas->Brush()->SetStyle(bsSolid);
  const bool vertical = gradient != TBackgroundGradient::gtHorizontal;
  const int n = vertical ? rect.height() : rect.width();
  for (int i = 0; i < n; ++i) {
    const QPoint at = vertical ? QPoint(rect.left(), rect.top() + i) : QPoint(rect.left() + i, rect.top());
    canvas->Brush()->SetColor(GradientColorAt(start, end, gradient, rect, at));
    canvas->FillRect(vertical ? QRect(rect.left(), at.y(), rect.width(), 1) : QRect(at.x(), rect.top(), 1, rect.height()));
  }
}
