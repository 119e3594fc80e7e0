/*
 * The constructor fits the picture into the viewer by the larger of its two size ratios and
 * centres it. Crop maps a dragged rectangle back through that scale into picture pixels. An empty
 * size leaves the scale at 0 and the drawn rectangle empty, so Crop returns nothing.
 */
#include "playback/ZoomGeometry.h"

#include <algorithm>

TZoomGeometry::TZoomGeometry(QSize picture, QSize viewer) : fPicture(picture) {
  if (picture.isEmpty() || viewer.isEmpty()) return;
  // For example, a 2000x1000 picture in a 1000x800 viewer has ratios 2 and 1.25, so the scale is
  // 2, the picture is drawn 1000x500, and it sits at left 0, top 150.
  fScale = std::max(float(picture.width()) / viewer.width(), float(picture.height()) / viewer.height());
  const int w = int(picture.width() / fScale), h = int(picture.height() / fScale);
  const int left = w < viewer.width() ? (viewer.width() - w) / 2 : 0;
  const int top = h < viewer.height() ? (viewer.height() - h) / 2 : 0;
  fDisplayed = QRect(left, top, w, h);
}

// The drawn rectangle's right and bottom edges are its left and top plus its size.
QPoint TZoomGeometry::Clamp(QPoint p) const {
  const int right = fDisplayed.left() + fDisplayed.width(), bottom = fDisplayed.top() + fDisplayed.height();
  return {std::clamp(p.x(), fDisplayed.left(), right), std::clamp(p.y(), fDisplayed.top(), bottom)};
}

QRect TZoomGeometry::Crop(QPoint press, QPoint release) const {
  if (fDisplayed.isEmpty()) return {};
  const QPoint origin = fDisplayed.topLeft();
  const QPoint a = Clamp(press) - origin, b = Clamp(release) - origin;
  auto scaled = [this](int v) { return int(v * fScale); };
  const int left = scaled(std::min(a.x(), b.x())), right = scaled(std::max(a.x(), b.x()));
  const int top = scaled(std::min(a.y(), b.y())), bottom = scaled(std::max(a.y(), b.y()));
  // A QRect built from two points includes both corners, hence the -1; the intersection keeps the
  // result inside the picture.
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & QRect(QPoint(0, 0), fPicture);
}
