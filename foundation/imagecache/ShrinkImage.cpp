#include "foundation/imagecache/ShrinkImage.h"

#include <QtGlobal>
#include <vector>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the pixels are summed byte by byte");

QImage ShrinkImage(const QImage& source, QSize size) {
  if (source.isNull() || size.isEmpty()) return QImage();
  if (size.width() > source.width() || size.height() > source.height())
    return source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const bool alpha = source.hasAlphaChannel();
  const QImage::Format format = alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
  const QImage src = source.format() == format ? source : source.convertToFormat(format);
  QImage result(size, format);
  const int sw = src.width(), sh = src.height(), dw = size.width(), dh = size.height();
  // The source columns of each target column: [x0[x], x0[x + 1]); 1 / their count.
  std::vector<int> x0(dw + 1);
  for (int x = 0; x <= dw; ++x)
    x0[x] = int(int64_t(x) * sw / dw);
  std::vector<double> perColumns(dw);
  for (int x = 0; x < dw; ++x)
    perColumns[x] = 1.0 / (x0[x + 1] - x0[x]);
  // Each source column's sums over the target row's source rows, by byte of the pixel (blue, green, red, alpha).
  std::vector<uint32_t> columns(size_t(sw) * 4);
  for (int y = 0; y < dh; ++y) {
    const int y0 = int(int64_t(y) * sh / dh), y1 = int(int64_t(y + 1) * sh / dh);
    std::fill(columns.begin(), columns.end(), 0);
    for (int sy = y0; sy < y1; ++sy) {
      const uchar* line = src.constScanLine(sy);
      for (size_t i = 0; i < columns.size(); ++i)
        columns[i] += line[i];
    }
    const double perRows = 1.0 / (y1 - y0);
    auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < dw; ++x) {
      uint32_t s[4] = {0, 0, 0, 0};
      for (int sx = x0[x]; sx < x0[x + 1]; ++sx)
        for (int c = 0; c < 4; ++c)
          s[c] += columns[size_t(sx) * 4 + c];
      // The sum divided by the number of pixels, rounded down: a sum lies at least half a pixel's share away from
      // the quotients on either side of it, far more than the error of multiplying by the reciprocal.
      const double per = perColumns[x] * perRows;
      const auto mean = [&](int c) { return int((s[c] + 0.5) * per); };
      out[x] = qRgba(mean(2), mean(1), mean(0), alpha ? mean(3) : 255);
    }
  }
  return result;
}
