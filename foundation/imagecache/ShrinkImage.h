// Smooth reduction of a picture by averaging the source pixels that fall on each target pixel,
// done in the calling thread (the toolkit's smooth scaling hands large pictures to a thread pool).
#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <vector>

// The picture at size; enlarging sides are interpolated by the toolkit.
QImage ShrinkImage(const QImage& source, QSize size);

// The same averaging fed the source's rows from the top, one at a time, so that a picture decoded row by row is
// reduced without being held whole. A side may be split into its boxes from its far end: the picture reduced and
// then mirrored along that side is then the very one reduced after being mirrored (and, the sides swapped, after
// a quarter turn).
class TRowShrinker {
public:
  // size no larger than source on either side; the rows are 32-bit pixels (premultiplied with alpha, else opaque).
  TRowShrinker(QSize source, QSize size, bool alpha, bool columnsFromRight = false, bool rowsFromBottom = false);
  // The next source row; after the last, Result holds the picture.
  void AddRow(const uchar* line);
  const QImage& Result() const { return fResult; }

private:
  void finishRow();

  const bool fAlpha;
  QImage fResult;
  std::vector<int> fColumnStart, fRowStart; // the source columns of target column x: [x0[x], x0[x + 1]); rows alike
  std::vector<double> fPerColumns;          // 1 / the source columns of each target column
  std::vector<uint32_t> fSums; // each source column's sums over the target row's source rows, by byte of the pixel
  int fRow = 0, fTargetRow = 0;
};
