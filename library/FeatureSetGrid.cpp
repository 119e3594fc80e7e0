/*
 * Layout arithmetic for the feature-set page: a column count, one rectangle per tile, a shared
 * font size found by re-fitting, badge text, a cover rectangle for a picture and an edge glow; no
 * window is touched.
 */
#include "library/FeatureSetGrid.h"

#include "library/UpdateMarkers.h"

#include <algorithm>
#include <cmath>

int FeatureSetColumns(int count, int clientWidth, int clientHeight, const QString& productColumns) {
  const int most = std::max(1, count);
  bool ok = false;
  const int fixed = productColumns.trimmed().toInt(&ok);
  if (ok && fixed > 0) return std::min(fixed, most);
  if (clientHeight <= 0) return 1; // no height: one column, the limit of the formula
  if (clientWidth <= 0) return most;
  const double aspect = double(clientWidth) / double(clientHeight) * 1.33;
  // E.g. 12 tiles in 800 by 600: aspect 800/600 × 1.33 ≈ 1.77, 12/1.77 ≈ 6.77, root ≈ 2.6, rounded
  // up to 3 columns.
  const int columns = int(std::ceil(std::sqrt(double(count) / aspect)));
  return std::clamp(columns, 1, most);
}

std::vector<QRect> FeatureSetCells(const TFeatureSetGridLayout& g) {
  std::vector<QRect> cells;
  if (g.count <= 0) return cells;
  const int columns = std::clamp(g.columns, 1, g.count);
  const int rows = (g.count + columns - 1) / columns;
  const int left = g.margins.left(), top = g.margins.top();
  const int right = g.client.width() - g.margins.right();
  const int bottom = g.client.height() - g.margins.bottom() - g.bottomBorder;
  const int cellW = std::max(0, right - left) / columns;
  const int cellH = std::max(0, bottom - top) / rows;
  auto place = [&](int index, int& column, int& row) {
    // Down then across fills columns top to bottom: 7 tiles in 3 columns make 3 rows, and tile 4
    // lands in column 1, row 1.
    column = g.acrossThenDown ? index % columns : index / rows;
    row = g.acrossThenDown ? index / columns : index % rows;
  };
  auto indexAt = [&](int column, int row) { return g.acrossThenDown ? row * columns + column : column * rows + row; };
  for (int i = 0; i < g.count; ++i) {
    int column = 0, row = 0;
    place(i, column, row);
    const int x = left + g.tilePadding + cellW * column;
    const int y = top + g.tilePadding + cellH * row;
    int w = cellW - g.tilePadding, h = cellH - g.tilePadding;
    if (g.fillGap) {
      // A tile with nothing below it, in the last row or in a short column, stretches to the
      // bottom so no gap stays under it.
      if (row == rows - 1 || indexAt(column, row + 1) >= g.count) h = bottom - y;
      if (column == columns - 1) w = right - g.tilePadding - x;
    }
    cells.push_back(QRect(x, y, std::max(0, w), std::max(0, h)));
  }
  return cells;
}

int CommonFeatureSetFontSize(int count, const std::function<int(int, int)>& fit) {
  int size = kMaxFeatureSetFontSize;
  for (int i = 0; i < count;) {
    const int needed = std::max(kMinFeatureSetFontSize, fit(i, size));
    if (needed < size) {
      size = needed;
      // Tiles already accepted are fitted again at the smaller size; size only shrinks and never
      // goes below 8, so the loop ends.
      i = 0; // every tile again at the smaller size
    } else
      ++i;
  }
  return size;
}

QString FeatureSetUpdateBadge(const QString& updates) {
  bool ok = false;
  const int n = updates.trimmed().toInt(&ok);
  if (!ok || n <= 0) return QString();
  return TUpdateMarkers::CountText(n);
}

QRect FeatureSetPictureRect(QSize picture, QSize tile) {
  if (picture.isEmpty() || tile.isEmpty()) return QRect();
  // 64-bit products avoid overflow; e.g. a 400x300 picture in a 200x100 tile is 150 tall at full
  // width, so it hangs below the tile rather than being narrowed.
  const qint64 height = qint64(picture.height()) * tile.width() / picture.width();
  if (height >= tile.height()) return QRect(0, 0, tile.width(), int(height));
  const int width = int(qint64(picture.width()) * tile.height() / picture.height());
  return QRect((tile.width() - width) / 2, 0, width, tile.height());
}

QImage FeatureSetGlow(QSize size) {
  QImage glow(size, QImage::Format_ARGB32);
  glow.fill(Qt::transparent);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) {
      const int d = std::min({x, y, size.width() - 1 - x, size.height() - 1 - y});
      if (d < kGlowWidth) glow.setPixelColor(x, y, QColor(253, 204, 87, (kGlowWidth - d) * 255 / kGlowWidth));
    }
  return glow;
}
