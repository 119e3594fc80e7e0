// Pictures of windows and controls for a person to look at, written as PNG files under
// build/tests/<area>/output.
#pragma once

#include "platform/ui/Controls.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QSaveFile>
#include <gtest/gtest.h>

// The control as it paints itself over back; what it leaves unpainted keeps that colour.
inline QImage ShotOf(TControl& Control, QColor Back = Qt::black) {
  QImage image(Control.Width(), Control.Height(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Back);
  Control.PaintTo(image, 0, 0);
  return image;
}

inline void SaveShot(const QImage& Image, const QString& Area, const QString& FileName) {
  const QString folder = QStringLiteral(VELMORA_BINARY_DIR "/tests/") + Area + QStringLiteral("/output");
  ASSERT_TRUE(QDir().mkpath(folder));
  QSaveFile file(folder + "/" + FileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_TRUE(Image.save(&file, "PNG"));
  ASSERT_TRUE(file.commit());
}

// Pixels brighter than near-black, sampled every fifth row and column: something is drawn.
inline bool HasPicture(const QImage& Image) {
  const QImage rgb = Image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); y += 5)
    for (int x = 0; x < rgb.width(); x += 5)
      if (qGray(rgb.pixel(x, y)) > 40) return true;
  return false;
}
