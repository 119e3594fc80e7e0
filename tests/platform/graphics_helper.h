// Shared set-up of the graphics tests.
#pragma once

#include <QImage>

// Creates the one QGuiApplication that fonts and palettes need (offscreen platform in tests).
void EnsureGuiApplication();
// The rows of image holding any pixel other than its background (the colour at (0, 0)).
int InkRows(const QImage& image, int& firstRow, int& lastRow);
