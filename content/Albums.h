// The user's picture albums: folders of pictures added to the library. Adding and removing albums, the
// pictures of an album's folder (listed a slice at a time, so a large folder never stalls the window, and each given
// its element, made a favourite, only when it is first asked for), the watches that tell when a folder changed, and
// the picture a hidden album shows instead. Needs no window.
#pragma once

#include "foundation/xml/XMLRemovals.h"
#include "platform/sys/FolderWatch.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TContentStore;
class TXMLElement;
class QDirIterator;

// How much of a folder the first slice lists; each further slice may list twice as many entries. A slice ends
// sooner once its listing took MaxMillis: the window shows the album after each slice within the same turn (merging
// the slice's names and showing the album cost a few milliseconds more, and making the tiles near the view up to
// ten), and a turn is to stay well under a tenth of a second on a busy machine. Listing a name costs little now that
// a picture gets its element only when a tile needs it: an album of a few thousand pictures is listed, and shown, in
// one slice.
struct TListingSlice {
  int MaxEntries = 5000;
  int MaxMillis = 12;
};

class TAlbums {
public:
  // Made by the content store, whose lists find the albums' pictures through it (TContentStore::Albums).
  explicit TAlbums(TContentStore& store);
  ~TAlbums();
  TAlbums(const TAlbums&) = delete;
  TAlbums& operator=(const TAlbums&) = delete;

  // Set when the albums need rebuilding: a watch began or ended, a folder changed, a listing completed.
  bool rebuild = false;
  // Told about watches the system refused.
  std::function<void(const QString& text)> Log;
  TListingSlice slice;

  // A file that is a picture of an album (by its extension).
  static bool IsPictureFile(const QString& fileName);
  // The album's folder as a path on disk.
  QString AlbumFolder(TXMLElement* album) const;
  // The album's pictures listed so far, in the order shown (once complete, by name without regard to case): each
  // picture's element, an Image child of the album, or nil while it has none yet (see Picture). An existing folder
  // is watched and listed a slice further per call; complete tells whether its listing has ended. A missing folder
  // has no pictures and is complete.
  QList<TXMLElement*> Pictures(TXMLElement* album, bool& complete);
  // The album's picture at the index of its listing: its element, made when it has none yet (a picture new to the
  // album is made a favourite as its element is made); nil when the index lies outside what is listed.
  TXMLElement* Picture(TXMLElement* album, int index);
  // How many pictures of the album are listed, or -1 when its folder has not been listed.
  int PictureCount(TXMLElement* album);
  // The picture's index in the album's listing; -1 when it has none there.
  int PictureIndex(TXMLElement* album, const TXMLElement* picture);
  // Every picture listed so far has its element (a search looks at them all).
  void MakeListedPictures();

  // Adds the folder as an album unless one has that folder, and makes each of its pictures a favourite; returns
  // the album, or nothing when the path is not an existing folder.
  TXMLElement* AddAlbum(const QString& folder);
  // Ends the album's watch, drops the favourites of its folder and deletes it.
  void RemoveAlbum(TXMLElement* album);

  void WatchAlbumFolder(const QString& folder);
  // Ends the watch of the folder (with case); all of them for an empty folder.
  void EndWatchAlbumFolders(const QString& folder);
  // The first watched folder that changed since the last call (its listing starts again), else "".
  QString CheckWatchAlbumFolder();
  bool Watching() const { return !fWatch.IsEmpty(); }
  // Every folder listed so far has been listed to its end.
  bool ListingsComplete() const;

  // The album whose folder holds the file, the innermost when albums nest; nothing for none.
  TXMLElement* AlbumOfFile(const QString& file) const;
  // The picture a tile shows for an item: its file, or for a file of a hidden album the placeholder picture.
  QString GetDisplayImage(TXMLElement* xml) const;

private:
  struct TListing;
  TListing& ListingOf(const QString& folder);
  // The listing of the album's folder with the album's pictures in it; nil when the folder has not been listed.
  TListing* ListingFor(TXMLElement* album);
  // The listing's pictures become the album's: its children found again by file, or none yet.
  static void TakeFor(TListing& listing, TXMLElement* album);
  // The listing's picture at index, its element made when it has none.
  TXMLElement* MadePicture(TListing& listing, qsizetype index) const;
  // The album's element for a picture of its folder (name) at file, made a favourite.
  TXMLElement* NewPicture(TXMLElement* album, const QString& name, const QString& file) const;
  // The listing's files and their pictures in the order of the names without regard to case (those before sorted
  // already, those from sorted on as the folder listed them).
  static void SortListing(TListing& listing, qsizetype sorted);
  // The listings let go of the elements that go.
  void Forget(const TXMLGoing& going);
  TContentStore& fStore;
  TFolderWatch fWatch;
  QHash<QString, std::shared_ptr<TListing>> fListings; // by folder
  TXMLRemovals::TListener fRemovals;
};
