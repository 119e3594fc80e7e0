/*
 * Turns corner pairs whose right and bottom edges are left out into QRegion shapes: (0,0)-(10,5)
 * becomes the inclusive QRect (0,0)-(9,4), 10 by 5 pixels.
 */
#include "platform/ui/graphics/Regions.h"

#include <QPainterPath>
#include <QPolygon>

QRegion CreateRectRgn(int x1, int y1, int x2, int y2) { return QRegion(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1))); }

QRegion CreateEllipticRgn(int x1, int y1, int x2, int y2) {
  return QRegion(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)), QRegion::Ellipse);
}

QRegion CreateRoundRectRgn(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
  QPainterPath path;
  // The radii are half the corner sizes, and the path is flattened into a polygon region.
  path.addRoundedRect(QRectF(x1, y1, x2 - x1, y2 - y1), cornerWidth / 2.0, cornerHeight / 2.0);
  return QRegion(path.toFillPolygon().toPolygon());
}
