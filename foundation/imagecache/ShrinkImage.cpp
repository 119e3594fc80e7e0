#include "foundation/imagecache/ShrinkImage.h"

#include <vector>

QImage ShrinkImage(const QImage& source, QSize size) {
  if (source.isNull() || size.isEmpty()) return QImage();
  if (size.width() > source.width() || size.height() > source.height())
    return source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const bool alpha = source.hasAlphaChannel();
  const QImage::Format format = alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
  const QImage src = source.format() == format ? source : source.convertToFormat(format);
  QImage result(size, format);
  const int sw = src.width(), sh = src.height(), dw = size.width(), dh = size.height();
  // The source columns of each target column: [x0[x], x0[x + 1]).
  std::vector<int> x0(dw + 1);
  for (int x = 0; x <= dw; ++x) x0[x] = int(int64_t(x) * sw / dw);
  std::vector<uint32_t> sums(size_t(dw) * 4);
  for (int y = 0; y < dh; ++y) {
    const int y0 = int(int64_t(y) * sh / dh), y1 = int(int64_t(y + 1) * sh / dh);
    std::fill(sums.begin(), sums.end(), 0);
    for (int sy = y0; sy < y1; ++sy) {
      const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
      for (int x = 0; x < dw; ++x) {
        uint32_t* s = &sums[size_t(x) * 4];
        for (int sx = x0[x]; sx < x0[x + 1]; ++sx) {
          const QRgb p = line[sx];
          s[0] += qRed(p);
          s[1] += qGreen(p);
          s[2] += qBlue(p);
          s[3] += qAlpha(p);
        }
      }
    }
    auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < dw; ++x) {
      const uint32_t n = uint32_t(x0[x + 1] - x0[x]) * uint32_t(y1 - y0);
      const uint32_t* s = &sums[size_t(x) * 4];
      out[x] = qRgba(int(s[0] / n), int(s[1] / n), int(s[2] / n), alpha ? int(s[3] / n) : 255);
    }
  }
  return result;
}
