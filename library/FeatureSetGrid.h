// The arithmetic of the feature-set page: how many columns the tiles take, where each tile goes, and the one
// name size all tiles share. No window is involved: the page applies the rectangles to its tiles.
#pragma once

#include <QImage>
#include <QMargins>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

// The columns for count tiles in a client area: the product's setting when it is a positive number, else
// the rounded-up square root of count / (width / height * 1.33); always between 1 and the tile count.
int FeatureSetColumns(int count, int clientWidth, int clientHeight, const QString& productColumns);

struct TFeatureSetGridLayout {
  int count = 0;
  int columns = 1;
  QRect client;         // the panel's client area
  QMargins margins;     // the panel's padding (already zeroed where the panel does not reach an edge)
  int tilePadding = 0;  // the template's padding
  int bottomBorder = 0; // the height of the sizing border below the tiles
  bool acrossThenDown = true;
  bool fillGap = true; // the last tile of each column reaches the bottom, the last column the right edge
};

// One rectangle per tile, in tile order.
std::vector<QRect> FeatureSetCells(const TFeatureSetGridLayout& grid);

// The one name size all tiles end in: each tile is fitted starting from the smallest size so far (24 at first);
// fit returns the size the tile's name needed (never taken below 8). A tile needing less restarts the pass with
// that size.
constexpr int kMaxFeatureSetFontSize = 24;
constexpr int kMinFeatureSetFontSize = 8;
int CommonFeatureSetFontSize(int count, const std::function<int(int index, int startSize)>& fit);

// The text of a tile's update badge: empty (badge hidden) for "0" or no number, "9+" above nine.
QString FeatureSetUpdateBadge(const QString& updates);

// Where a tile's picture goes to cover the tile: as wide as the tile, and when that leaves it short, as tall as
// the tile and centred across; the picture's aspect kept. Empty for an empty picture.
QRect FeatureSetPictureRect(QSize picture, QSize tile);

// The hover overlay of a tile: a glow along the edges, fading from opaque at the edge to clear at kGlowWidth.
constexpr int kGlowWidth = 10;
QImage FeatureSetGlow(QSize size);
