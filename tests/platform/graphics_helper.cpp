/*
 * Gives the graphics tests one gui application, created the first time it is needed, and a scan
 * that counts the rows of an image differing from its top-left colour.
 */
#include "tests/platform/graphics_helper.h"

#include <QGuiApplication>

void EnsureGuiApplication() {
  static int argc = 1;
  static char arg0[] = "graphics_test";
  static char* argv[] = {arg0, nullptr};
  // A static initialiser runs once per process. Nothing is created when an application already
  // exists, and the one made here lives as long as the process.
  static QGuiApplication* app = QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
  (void)app;
}

int InkRows(const QImage& image, int& firstRow, int& lastRow) {
  const QRgb background = image.pixel(0, 0);
  firstRow = -1;
  lastRow = -1;
  int rows = 0;
  for (int y = 0; y < image.height(); ++y) {
    bool ink = false;
    for (int x = 0; x < image.width() && !ink; ++x) ink = image.pixel(x, y) != background;
    if (!ink) continue;
    if (firstRow < 0) firstRow = y;
    lastRow = y;
    ++rows;
  }
  return rows;
}
