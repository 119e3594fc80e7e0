// Two-colour gradients of the dialogs' backgrounds and title bars.
#pragma once

#include "platform/ui/graphics/Canvas.h"
#include "platform/ui/graphics/Colors.h"

#include <QPoint>
#include <QRect>

enum class TBackgroundGradient { gtNone, gtHorizontal, gtVertical };

// The gradient's colour at point of rect (start at the top or left, end at the bottom or right).
TColor GradientColorAt(TColor start, TColor end, TBackgroundGradient gradient, const QRect& rect, QPoint point);
// Fills rect with the gradient, one line at a time.
void FillGradient(TCanvas* canvas, const QRect& rect, TColor start, TColor end, TBackgroundGradient gradient);
