#include "foundation/imagecache/ShrinkImage.h"

#include <QtGlobal>
#include <algorithm>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the pixels are summed byte by byte");

namespace {

// Where the boxes of a side of n pixels reduced to d begin: k * n / d, or taken from the far end.
std::vector<int> boxStarts(int n, int d, bool fromEnd) {
  std::vector<int> starts(size_t(d) + 1);
  for (int k = 0; k <= d; ++k)
    starts[size_t(k)] = fromEnd ? n - int(int64_t(d - k) * n / d) : int(int64_t(k) * n / d);
  return starts;
}

} // namespace

TRowShrinker::TRowShrinker(QSize source, QSize size, bool alpha, bool columnsFromRight, bool rowsFromBottom)
    : fAlpha(alpha), fResult(size, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32),
      fColumnStart(boxStarts(source.width(), size.width(), columnsFromRight)),
      fRowStart(boxStarts(source.height(), size.height(), rowsFromBottom)), fPerColumns(size_t(size.width())),
      fSums(size_t(source.width()) * 4, 0) {
  for (size_t x = 0; x < fPerColumns.size(); ++x)
    fPerColumns[x] = 1.0 / (fColumnStart[x + 1] - fColumnStart[x]);
}

void TRowShrinker::AddRow(const uchar* line) {
  if (fTargetRow >= fResult.height()) return;
  for (size_t i = 0; i < fSums.size(); ++i)
    fSums[i] += line[i];
  if (++fRow == fRowStart[size_t(fTargetRow) + 1]) finishRow();
}

void TRowShrinker::finishRow() {
  const double perRows = 1.0 / (fRowStart[size_t(fTargetRow) + 1] - fRowStart[size_t(fTargetRow)]);
  auto* out = reinterpret_cast<QRgb*>(fResult.scanLine(fTargetRow));
  for (int x = 0; x < fResult.width(); ++x) {
    uint32_t s[4] = {0, 0, 0, 0};
    for (int sx = fColumnStart[size_t(x)]; sx < fColumnStart[size_t(x) + 1]; ++sx)
      for (int c = 0; c < 4; ++c)
        s[c] += fSums[size_t(sx) * 4 + c];
    // The sum divided by the number of pixels, rounded down: a sum lies at least half a pixel's share away from
    // the quotients on either side of it, far more than the error of multiplying by the reciprocal.
    const double per = fPerColumns[size_t(x)] * perRows;
    const auto mean = [&](int c) { return int((s[c] + 0.5) * per); };
    out[x] = qRgba(mean(2), mean(1), mean(0), fAlpha ? mean(3) : 255);
  }
  std::fill(fSums.begin(), fSums.end(), 0);
  ++fTargetRow;
}

QImage ShrinkImage(const QImage& source, QSize size) {
  if (source.isNull() || size.isEmpty()) return QImage();
  if (size.width() > source.width() || size.height() > source.height())
    return source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const bool alpha = source.hasAlphaChannel();
  const QImage::Format format = alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
  const QImage src = source.format() == format ? source : source.convertToFormat(format);
  TRowShrinker shrinker(src.size(), size, alpha);
  for (int y = 0; y < src.height(); ++y)
    shrinker.AddRow(src.constScanLine(y));
  return shrinker.Result();
}
