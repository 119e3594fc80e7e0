// The main window as a picture, and a picture saved into build/tests/shell/output for a look by eye.
#pragma once

#include "shell/MainWindow.h"

#include <QDir>
#include <QImage>
#include <QSaveFile>
#include <gtest/gtest.h>

inline QImage WindowImage(TfVelmora& w) {
  QImage image(w.Width(), w.Height(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  w.PaintTo(image, 0, 0);
  return image;
}

inline void SaveScreenshot(const QImage& image, const QString& name) {
  const QString folder = QStringLiteral(VELMORA_BINARY_DIR "/tests/shell/output");
  ASSERT_TRUE(QDir().mkpath(folder));
  QSaveFile file(folder + "/" + name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_TRUE(image.save(&file, "PNG"));
  ASSERT_TRUE(file.commit());
}
