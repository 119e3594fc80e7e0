// Window regions (a form's shape goes to QWidget::setMask). Coordinates as the system gives them:
// (x1, y1) to (x2, y2), the right and bottom edge not included.
#pragma once

#include <QRegion>

QRegion CreateRectRgn(int x1, int y1, int x2, int y2);
QRegion CreateEllipticRgn(int x1, int y1, int x2, int y2);
// Corners are quarters of an ellipse cornerWidth by cornerHeight.
QRegion CreateRoundRectRgn(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
