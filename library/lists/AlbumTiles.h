// The albums page: one tile per picture group and per album (what each shows), and the tiles' layout for a
// thumbnail size.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

class TContentStore;
class TXMLElement;

struct TAlbumTileModel {
  TXMLElement* element = nullptr;
  bool album = false;  // an album (it can be removed and hidden), else a picture group
  bool hidden = false; // the album's pictures are hidden
  QString title;       // in full: the tile shows it shortened to its width, in full as its hint
  QString preview;     // a picture file, or for folderPreview the album's folder
  bool folderPreview = false;
  QString hint; // the album's folder
};

// The picture groups' tiles, then the albums'.
std::vector<TAlbumTileModel> AlbumTiles(const TContentStore& store);

struct TAlbumLayout {
  QSize picture;   // the album picture's width (four thirds of the thumbnail size) and height
  QRect preview;   // the folder preview within a tile
  QSize tile;      // a tile's size
  int columns = 0; // tiles a row; none when not even one fits
  QSize flow;      // the flow panel's size when columns is not 0
};

// The layout of count tiles, the first at first, in a width of available pixels, for thumbnails of size s.
TAlbumLayout AlbumLayout(int s, int available, int count, QPoint first);
