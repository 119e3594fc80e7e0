// Camera-like pictures for the benchmarks of thumbnails and albums: a photograph's soft gradients and waves under
// the grain of a sensor, written as a camera writes them (JPEG quality 92, a small copy in the Exif block).
#pragma once

#include "tools/camerajpeg/CameraJpeg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace benchpictures {

inline QImage Photograph(QSize size, int seed) {
  QImage image(size, QImage::Format_RGB32);
  QRandomGenerator random(seed);
  const int w = image.width(), h = image.height();
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const quint32 r = random.generate();
      auto grain = [r](int shift) { return int((r >> shift) & 31) - 16; };
      const int wave = int(40 * std::sin((x + seed * 300) / 170.0) * std::cos(y / 130.0));
      line[x] = qRgb(std::clamp(x * 200 / w + wave + grain(0), 0, 255),
                     std::clamp(y * 200 / h - wave + grain(8) + 30, 0, 255),
                     std::clamp((x + y) / 40 + wave + grain(16), 0, 255));
    }
  }
  return image;
}

// Writes the photograph of that size and seed, with an embedded copy the size of thumbnail; false when it could not.
inline bool WriteCameraPicture(const QString& file, QSize size, int seed, QSize thumbnail) {
  const QImage image = Photograph(size, seed);
  TCameraJpeg how;
  how.quality = 92;
  how.thumbnail = image.scaled(thumbnail, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QFile out(file);
  return out.open(QIODevice::WriteOnly) && out.write(CameraJpeg(image, how)) >= 0;
}

// A picture of an album folder written by WriteAlbumFolder.
inline QString AlbumPicture(const QString& folder, int i) {
  return folder + QString("/IMG_%1.JPG").arg(i, 5, 10, QChar('0'));
}

// An album's folder of camera pictures of that size, written once (a file "complete" marks it done): its first ten
// pictures distinct, the rest further names of them (hard links). False when it could not be written.
inline bool WriteAlbumFolder(const QString& folder, int pictures, QSize size, QSize embedded) {
  constexpr int kDistinct = 10;
  const QString done = folder + "/complete";
  if (QFileInfo::exists(done)) return true;
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  fprintf(stderr, "Writing an album of %d camera pictures...\n", pictures);
  for (int d = 0; d < std::min(kDistinct, pictures); ++d)
    if (!WriteCameraPicture(AlbumPicture(folder, d), size, d, embedded)) return false;
  for (int i = kDistinct; i < pictures; ++i)
    if (::link(QFile::encodeName(AlbumPicture(folder, i % kDistinct)).constData(),
               QFile::encodeName(AlbumPicture(folder, i)).constData()) != 0)
      return false;
  return QFile(done).open(QIODevice::WriteOnly);
}

} // namespace benchpictures
