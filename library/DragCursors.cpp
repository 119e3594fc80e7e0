/*
 * Makes drag cursors from a picture: each number gets the picture framed at the given width in a
 * colour chosen by number, the removal cursor is also crossed corner to corner, and all are put
 * into or taken out of the screen's cursor table.
 */
#include "library/DragCursors.h"

#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Colors.h"

#include <QPainter>

namespace {
TColor FrameColour(int number) {
  switch (number) {
  case dcMayDrop:
    return TColor(0x6FDE6F);
  case dcMayNotDrop:
  case dcRemove:
    return TColor(0x0032FF);
  default:
    return TColor(0x6FFEFE);
  }
}
} // namespace

QImage DragCursorPicture(const QImage& picture, int number, int frame) {
  QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  QPainter painter(&image);
  QPen pen(ToQColor(FrameColour(number)), frame);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  // The pen straddles the rectangle's edge, so insetting by half the width and shrinking by the
  // full width keeps the whole frame inside the image; e.g. frame 4 on 64 px draws the rectangle
  // from 2 to 62.
  const qreal half = frame / 2.0;
  painter.drawRect(QRectF(half, half, image.width() - frame, image.height() - frame));
  if (number == dcRemove) {
    painter.drawLine(QPointF(0, 0), QPointF(image.width(), image.height()));
    painter.drawLine(QPointF(image.width(), 0), QPointF(0, image.height()));
  }
  return image;
}

void MakeDragCursors(const QImage& picture, int frame, QPoint hotSpot, double scale) {
  if (picture.isNull()) return;
  QImage scaled = picture;
  if (scale > 0 && scale != 1.0)
    scaled = picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QPoint spot = hotSpot * (scale > 0 ? scale : 1.0);
  for (int number = 1; number <= kDragCursorCount; ++number)
    Screen()->SetCursorImage(number, DragCursorPicture(scaled, number, frame), QImage(), spot);
}

void FreeDragCursors() {
  for (int number = 1; number <= kDragCursorCount; ++number)
    Screen()->RemoveCursor(number);
}
