// Where a picture stretched proportionally and centred into the viewer lies, and which part of the picture a
// rectangle dragged over the viewer selects.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class TZoomGeometry {
public:
  TZoomGeometry(QSize picture, QSize viewer);

  // The picture as drawn in viewer coordinates; empty when either size is empty.
  QRect Displayed() const { return fDisplayed; }
  // The point kept within the drawn picture, both edges included.
  QPoint Clamp(QPoint p) const;
  bool Inside(QPoint p) const { return !fDisplayed.isEmpty() && Clamp(p) == p; }
  // The part of the picture, in its own pixels, between a press and a release in viewer coordinates; never
  // outside the picture (empty when there is no picture).
  QRect Crop(QPoint press, QPoint release) const;

private:
  QSize fPicture;
  float fScale = 0;
  QRect fDisplayed;
};
