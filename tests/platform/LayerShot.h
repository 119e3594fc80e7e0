// Writes a picture of a control to build/tests/platform/output/<Name>.png, for a person to look at.
#pragma once

#include "platform/ui/Controls.h"

#include <QDir>
#include <QImage>
#include <QSaveFile>
#include <gtest/gtest.h>

inline void SaveLayerShot(TControl* Control, const QString& Name) {
  const QString folder = QStringLiteral(VELMORA_BINARY_DIR "/tests/platform/output");
  ASSERT_TRUE(QDir().mkpath(folder));
  QImage image(Control->Width(), Control->Height(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  Control->PaintTo(image, 0, 0);
  QSaveFile file(folder + "/" + Name + ".png");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_TRUE(image.save(&file, "PNG"));
  ASSERT_TRUE(file.commit());
}
