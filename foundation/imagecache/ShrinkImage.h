// Smooth reduction of a picture by averaging the source pixels that fall on each target pixel,
// done in the calling thread (the toolkit's smooth scaling hands large pictures to a thread pool).
#pragma once

#include <QImage>
#include <QSize>

// The picture at size; enlarging sides are interpolated by the toolkit.
QImage ShrinkImage(const QImage& source, QSize size);
