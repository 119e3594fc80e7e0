// The simple shapes again, the two rounded ones drawn as an outline with smoothed corners blended
// into the colour behind each edge pixel.
#pragma once

#include "uikit/controls/SarnShape.h"

#include <functional>

using TGetBackgroundColor = std::function<TColor(int x, int y)>;

// How much of a pixel at distance d from an arc's centre the arc's stroke covers (0..1), the stroke
// running from the inner to the outer radius with one pixel of fall-off on each side.
double ArcCoverage(double d, double inner, double outer);

class TSarnAAShape : public TSarnShape {
public:
  using TSarnShape::TSarnShape;
  VELMORA_CLONEABLE(TSarnAAShape)
  void CopyFrom(const TComponent* Source) override;

  // Asked for the colour under an edge pixel; black when not set.
  TGetBackgroundColor GetBackgroundColor;

protected:
  void Paint() override;

private:
  void PaintRounded();
  // An arc clockwise from straight up, from angle a1 to a2 (degrees), of radius b around the centre.
  void PaintArc(const QPoint& Centre, int a1, int a2, int b);
};
