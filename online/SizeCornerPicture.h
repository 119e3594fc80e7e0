// The picture of a borderless dialog's size corner: three rows of dots falling to the bottom right.
#pragma once

#include <QImage>

QImage SizeCornerPicture();
