/*
 * Paints six light grey 2×2 dots on a transparent 14×14 image: one, two and three per row,
 * right-aligned.
 */
#include "online/SizeCornerPicture.h"

#include <QPainter>

QImage SizeCornerPicture() {
  QImage image(14, 14, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  for (int row = 0; row < 3; ++row)
    for (int col = 2 - row; col < 3; ++col)
      painter.fillRect(2 + col * 4, 2 + row * 4, 2, 2, QColor(200, 200, 200));
  return image;
}
