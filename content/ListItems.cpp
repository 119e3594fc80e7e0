// The items of a list in the order its tiles show them.
#include "content/Albums.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "foundation/xml/XMLModel.h"

namespace {
// An album whose pictures the album model has listed; nil for any other list.
TXMLElement* ListedAlbum(TAlbums* albums, TXMLElement* list) {
  return albums && list && list->Name() == cv::ALBUM && albums->PictureCount(list) >= 0 ? list : nullptr;
}
} // namespace

int TContentStore::ListItemCount(TXMLElement* list) {
  if (TXMLElement* album = ListedAlbum(fAlbumModel.get(), list)) return fAlbumModel->PictureCount(album);
  return list ? list->ElementCount() : 0;
}

TXMLElement* TContentStore::ListItemAt(TXMLElement* list, int index) {
  if (TXMLElement* album = ListedAlbum(fAlbumModel.get(), list)) return fAlbumModel->Picture(album, index);
  return list && index >= 0 && index < list->ElementCount() ? list->GetElement(index) : nullptr;
}

int TContentStore::ListItemIndex(TXMLElement* list, const TXMLElement* item) {
  if (TXMLElement* album = ListedAlbum(fAlbumModel.get(), list)) return fAlbumModel->PictureIndex(album, item);
  return list && item ? list->IndexOfElement(item) : -1;
}
