// Colour blending and gradient fills shared by the program's drawn controls.
#pragma once

#include "platform/ui/graphics/Canvas.h"

#include <QRect>

enum class TGradientType { gtNone, gtVertical, gtHorizontal };

// The colour pos/length of the way from start to end, each channel blended in its place within the
// word (so a falling green or red channel steps down where a falling blue one truncates toward zero).
// With length < 1 the start colour; the top byte of the result is always 0.
TColor BlendColor(TColor start, TColor end, int pos, int length);

// Fills rect with one line per pixel row (one per column for gtHorizontal), each line's colour
// blended by its absolute coordinate over the rectangle's height (width). The pen follows the brush:
// solid for a solid brush, clear for a clear one.
void DrawGradient(TCanvas* canvas, const QRect& rect, TGradientType type, TColor endColor, TColor startColor);
