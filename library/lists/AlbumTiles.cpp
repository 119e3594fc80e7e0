/*
 * Builds the albums page's tiles from the content store, picture groups first and then albums,
 * each taken from its list's children by tag. TileOf fills each tile's title, preview and hint,
 * and AlbumLayout sizes the tiles and their flow panel for a thumbnail size.
 */
#include "library/lists/AlbumTiles.h"

#include "foundation/xml/XMLModel.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"

#include <algorithm>

namespace {
// Backslashes become slashes and trailing slashes go, so "C:\Pics\Trip\" gives "Trip"; a name
// without a slash comes back whole.
QString LastPart(QString folder) {
  folder.replace('\\', '/');
  while (folder.endsWith('/'))
    folder.chop(1);
  return folder.mid(folder.lastIndexOf('/') + 1);
}

TAlbumTileModel TileOf(const TContentStore& store, TXMLElement* e) {
  TAlbumTileModel t;
  t.element = e;
  t.album = e->Name() == cv::ALBUM;
  t.hidden = t.album && e->GetAttribute(cv::Hidden) == cv::Y;
  const TContentTranslator* xl = store.Services().LookupTranslator();
  for (const QString& tag : {cv::SHORTDISPLAYNAME, cv::DISPLAYNAME, cv::Name})
    if (t.title.isEmpty()) t.title = store.Realize(tag, e, xl);
  const QString folder = e->GetAttribute(cv::FOLDER);
  // A hidden album previews the predefined hidden thumbnail, which is empty when that element is
  // absent; a shown one previews its expanded folder.
  if (t.album && !folder.isEmpty()) {
    t.hint = folder;
    if (t.hidden)
      t.preview = store.PredefinedImagesXML ? store.PredefinedImagesXML->GetAttribute(cv::HIDDENTHUMBNAIL) : QString();
    else {
      t.preview = store.ExpandPath(folder);
      t.folderPreview = true;
    }
  } else if (TXMLElement* first = e->GetFirstElementByName(cv::Image)) {
    t.preview = first->GetAttribute(cv::THUMBNAIL);
    if (t.preview.isEmpty()) t.preview = first->GetAttribute(cv::FILENAME);
  }
  // With no name at all, the folder's last part titles the tile; it stays empty when there is no
  // folder either.
  if (t.title.isEmpty()) t.title = LastPart(folder);
  return t;
}
} // namespace

std::vector<TAlbumTileModel> AlbumTiles(const TContentStore& store) {
  std::vector<TAlbumTileModel> tiles;
  for (auto [list, tag] : {std::pair{store.ImageGroupsXML, cv::IMAGEGROUP}, std::pair{store.AlbumsXML, cv::ALBUM}})
    for (int i = 0; list && i < list->ElementCount(); ++i)
      if (TXMLElement* e = list->GetElement(i); e->Name() == tag) tiles.push_back(TileOf(store, e));
  return tiles;
}

// With s 90 and 500 pixels, w is 120, a tile is 166 by 148, and 500 / 167 gives 2 columns; 5 tiles
// then give 5 / 2 + 1 = 3 rows of height.
TAlbumLayout AlbumLayout(int s, int available, int count, QPoint first) {
  TAlbumLayout l;
  const int w = s * 4 / 3;
  l.picture = QSize(w, s);
  l.preview = QRect(s / 3, s / 3, w, s);
  l.tile = QSize(w + 46, s + 58);
  l.columns = std::max(0, available / (w + 47));
  if (l.columns > 0)
    l.flow = QSize(first.x() + (w + 47) * l.columns + 1, first.y() + (count / l.columns + 1) * (s + 59) + 1);
  return l;
}
