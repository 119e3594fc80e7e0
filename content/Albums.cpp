/*
 * Each album folder has one listing, shared by every album naming that folder. Pictures walks the
 * folder a slice per call, merges each slice into the name order, and reuses Image children the
 * album already has. Elements for the other files are made only when Picture or MakeListedPictures
 * asks, and each becomes a favourite then. Picture, PictureCount and PictureIndex find nothing
 * until Pictures has listed the folder. Removals reach Forget through the listener, so listings
 * never keep a gone element, and CheckWatchAlbumFolder drops a changed folder's listing so the
 * next Pictures starts it again.
 */
#include "content/Albums.h"

#include "foundation/xml/XMLModel.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "content/FolderMatch.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <numeric>
#include <vector>

namespace {
// Matched against the lower-cased name. AddAlbum loops over this list first, so its favourites
// come grouped by extension and by name within each.
const char* const kPictureExtensions[] = {".png", ".jpg", ".jpeg", ".bmp"};

TXMLElement* FirstAlbum(TXMLElement* albums) {
  return albums ? albums->GetFirstElementByName(cv::ALBUM) : nullptr;
}
} // namespace

// files, keys and pictures are parallel: index i of each describes the same file, and SortListing
// moves all three together.
struct TAlbums::TListing {
  std::unique_ptr<QDirIterator> it;
  QString folder;
  QStringList files;            // names, in the order of their keys
  QStringList keys;             // each name folded, as the names are ordered
  QList<TXMLElement*> pictures; // each file's element, nil until it has one
  TXMLElement* album = nullptr; // whose children the pictures are
  // While the listing goes on: the album's pictures that had an element before it began (from the user file), by
  // file.
  QHash<QString, TXMLElement*> known;
  bool complete = false;
  // 0 before the first slice; Pictures then starts it at slice.MaxEntries and doubles it for each
  // later slice.
  int sliceEntries = 0; // the most the next slice lists
};

TAlbums::TAlbums(TContentStore& store)
    : fStore(store), fRemovals(store.Removals(), [this](const TXMLGoing& going) { Forget(going); }) {}

TAlbums::~TAlbums() = default;

bool TAlbums::IsPictureFile(const QString& fileName) {
  const QString name = fileName.toLower();
  return std::any_of(std::begin(kPictureExtensions), std::end(kPictureExtensions),
                     [&](const char* ext) { return name.endsWith(QLatin1String(ext)); });
}

QString TAlbums::AlbumFolder(TXMLElement* album) const {
  const QString folder = album ? album->GetAttributeEx(cv::FOLDER) : QString();
  if (folder.isEmpty()) return folder;
  // A folder counts as rooted when it starts with '%' or '\\', is absolute, or has a drive letter
  // such as "C:\\pics". Any other folder, say "pics", is joined to the store's basePath first.
  const bool rooted = folder.startsWith('%') || !QDir::isRelativePath(folder) || folder.startsWith('\\') ||
                      (folder.size() > 1 && folder[1] == ':');
  return fStore.ExpandPath(rooted ? folder : IncludeTrailingPathDelimiter(fStore.basePath) + folder);
}

TAlbums::TListing& TAlbums::ListingOf(const QString& folder) {
  // operator[] inserts an empty pointer for a folder not seen yet, so the iterator is made only
  // once per listing, over files including hidden ones.
  std::shared_ptr<TListing>& listing = fListings[folder];
  if (!listing) {
    listing = std::make_shared<TListing>();
    listing->folder = folder;
    listing->it = std::make_unique<QDirIterator>(folder, QDir::Files | QDir::Hidden);
  }
  return *listing;
}

TAlbums::TListing* TAlbums::ListingFor(TXMLElement* album) {
  const QString folder = AlbumFolder(album);
  const auto found = fListings.constFind(folder);
  // Nil for a folder that Pictures has not listed, so Picture gives nil and PictureCount and
  // PictureIndex give -1.
  if (folder.isEmpty() || found == fListings.cend()) return nullptr;
  TListing& listing = **found;
  if (listing.album != album) TakeFor(listing, album);
  return &listing;
}

void TAlbums::TakeFor(TListing& listing, TXMLElement* album) {
  listing.known.clear();
  // Keyed by FILENAME; insert replaces, so of two children with the same file the later one wins.
  for (TXMLElement* p = album->GetFirstElementByName(cv::Image); p; p = album->GetNextElementByName(p))
    listing.known.insert(p->GetAttribute(cv::FILENAME), p);
  listing.album = album;
  const QDir dir(listing.folder);
  // A file matches only when dir.filePath(name) equals a FILENAME exactly, which is the form
  // NewPicture writes.
  for (qsizetype i = 0; i < listing.files.size(); ++i)
    listing.pictures[i] = listing.known.value(dir.filePath(listing.files[i]));
  // A complete listing gets no further names, so the lookup table is no longer needed.
  if (listing.complete) listing.known.clear();
}

TXMLElement* TAlbums::NewPicture(TXMLElement* album, const QString& name, const QString& file) const {
  TXMLElement* picture = album->NewElement(cv::Image);
  if (const QString hidden = album->GetAttribute(cv::Hidden); !hidden.isEmpty())
    picture->SetAttribute(cv::Hidden, hidden);
  picture->SetAttribute(cv::SHORTDISPLAYNAME, QFileInfo(name).completeBaseName());
  picture->SetAttribute(cv::DISPLAYNAME, name);
  picture->SetAttribute(cv::FILENAME, file);
  picture->SetAttribute(cv::Name, file);
  fStore.AddFavorites(cv::Image, {file});
  ++fStore.changeCount;
  return picture;
}

void TAlbums::Forget(const TXMLGoing& going) {
  for (const std::shared_ptr<TListing>& listing : std::as_const(fListings)) {
    // A cleared album never equals a live one, so the next call binds the listing to its album
    // again through TakeFor.
    if (listing->album && going.Takes(listing->album)) listing->album = nullptr;
    for (TXMLElement*& picture : listing->pictures)
      if (picture && going.Takes(picture)) picture = nullptr;
    listing->known.removeIf([&going](const auto& k) { return going.Takes(k.value()); });
  }
}

QList<TXMLElement*> TAlbums::Pictures(TXMLElement* album, bool& complete) {
  // A missing folder returns an empty list that reports complete.
  complete = true;
  const QString folder = AlbumFolder(album);
  if (folder.isEmpty() || !DirectoryExists(folder)) return {};
  WatchAlbumFolder(folder);
  TListing& listing = ListingOf(folder);
  // The listing's pictures are the album's children: for another album (the first, or one with the same folder)
  // they are found among its children again.
  if (listing.album != album) TakeFor(listing, album);
  if (!listing.complete) {
    const QDir dir(folder);
    QElapsedTimer clock;
    clock.start();
    // Each slice may list twice as many as the one before: every slice shows the album again, and shown in slices
    // of one size a large album would cost the square of its pictures.
    listing.sliceEntries =
        listing.sliceEntries > 0 ? std::min(listing.sliceEntries, (1 << 30) / 2) * 2 : slice.MaxEntries;
    // Names below this index are already sorted; SortListing merges the new ones after them.
    const qsizetype sorted = listing.files.size();
    // A slice ends after sliceEntries entries or MaxMillis, whichever comes first. Skipped
    // non-pictures still count toward n.
    for (int n = 0; n < listing.sliceEntries && clock.elapsed() < slice.MaxMillis; ++n) {
      if (!listing.it->hasNext()) {
        listing.complete = true;
        listing.it.reset();
        listing.known.clear();
        // The iterator is freed and rebuild is set so the album is shown as complete.
        rebuild = true;
        break;
      }
      listing.it->next();
      const QString name = listing.it->fileName();
      if (!IsPictureFile(name)) continue;
      listing.files << name;
      listing.keys << name.toCaseFolded();
      listing.pictures << listing.known.value(dir.filePath(name));
    }
    SortListing(listing, sorted);
  }
  complete = listing.complete;
  return listing.pictures;
}

TXMLElement* TAlbums::Picture(TXMLElement* album, int index) {
  TListing* listing = album ? ListingFor(album) : nullptr;
  // Only indices already listed count; a later slice may make a larger index valid.
  return listing && index >= 0 && index < listing->pictures.size() ? MadePicture(*listing, index) : nullptr;
}

TXMLElement* TAlbums::MadePicture(TListing& listing, qsizetype index) const {
  // A reference, so the element made here is kept in the listing. listing.album is set by then,
  // since ListingFor runs TakeFor.
  TXMLElement*& picture = listing.pictures[index];
  if (!picture) {
    const QString& name = listing.files[index];
    picture = NewPicture(listing.album, name, QDir(listing.folder).filePath(name));
  }
  return picture;
}

int TAlbums::PictureCount(TXMLElement* album) {
  const TListing* listing = album ? ListingFor(album) : nullptr;
  return listing ? int(listing->pictures.size()) : -1;
}

int TAlbums::PictureIndex(TXMLElement* album, const TXMLElement* picture) {
  const TListing* listing = album && picture ? ListingFor(album) : nullptr;
  return listing ? int(listing->pictures.indexOf(picture)) : -1;
}

void TAlbums::MakeListedPictures() {
  // Listings with no album, never bound or cleared by Forget, have no parent for new elements and
  // are skipped.
  for (const std::shared_ptr<TListing>& listing : std::as_const(fListings))
    for (qsizetype i = 0; listing->album && i < listing->pictures.size(); ++i)
      MadePicture(*listing, i);
}

void TAlbums::SortListing(TListing& listing, qsizetype sorted) {
  const qsizetype count = listing.files.size();
  if (sorted >= count) return;
  // The slice's names are sorted and merged with those before, from the end, each moved once: the order the tiles
  // show builds up a slice at a time, and no one turn sorts the whole folder or copies its names.
  std::vector<qsizetype> order(static_cast<size_t>(count - sorted));
  std::iota(order.begin(), order.end(), sorted);
  // Stable, so names with equal folded keys keep the order the folder listed them.
  const auto byKey = [&keys = listing.keys](qsizetype a, qsizetype b) { return keys[a] < keys[b]; };
  std::stable_sort(order.begin(), order.end(), byKey);
  QStringList files, keys;
  QList<TXMLElement*> pictures;
  files.reserve(qsizetype(order.size()));
  keys.reserve(qsizetype(order.size()));
  pictures.reserve(qsizetype(order.size()));
  for (const qsizetype i : order) {
    files << std::move(listing.files[i]);
    keys << std::move(listing.keys[i]);
    pictures << listing.pictures[i];
  }
  // From the end: the greater of the last name listed before and the slice's last name not yet placed goes last; a
  // name equal to one listed before goes after it.
  qsizetype before = sorted - 1, slice = files.size() - 1;
  // Example: sorted keys [a, c] and slice [b, d]. At 3, d is not below c, so d goes there; at 2, b
  // < c, so c moves; at 1, b goes. The loop stops once the slice is used up, since a is already at
  // 0.
  for (qsizetype at = count - 1; slice >= 0; --at)
    if (before >= 0 && keys[slice] < listing.keys[before]) {
      listing.files[at] = std::move(listing.files[before]);
      listing.keys[at] = std::move(listing.keys[before]);
      listing.pictures[at] = listing.pictures[before];
      --before;
    } else {
      listing.files[at] = std::move(files[slice]);
      listing.keys[at] = std::move(keys[slice]);
      listing.pictures[at] = pictures[slice];
      --slice;
    }
}

TXMLElement* TAlbums::AddAlbum(const QString& folder) {
  TXMLElement* albums = fStore.AlbumsXML;
  if (!albums || !DirectoryExists(folder)) return nullptr;
  TXMLElement* album = FirstAlbum(albums);
  // seq is the highest SEQ among albums before a match. A new album gets one more than that, and
  // at least 1.
  int seq = 0;
  for (; album && album->GetAttribute(cv::FOLDER) != folder; album = albums->GetNextElementByName(album))
    seq = std::max(seq, StrToIntDef(album->GetAttribute(cv::SEQ), 0));
  if (!album) {
    album = albums->NewElement(cv::ALBUM);
    album->SetAttribute(cv::FOLDER, folder);
    album->SetAttribute(cv::SEQ, QString::number(std::max(seq + 1, 1)));
    ++fStore.changeCount;
    fStore.UserDataChanged();
  }
  const QDir dir(folder);
  // Sorted by name ignoring case; the extension loop below then groups the paths by extension.
  const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
  QStringList pictures;
  for (const char* ext : kPictureExtensions)
    for (const QString& name : names)
      if (name.toLower().endsWith(QLatin1String(ext))) pictures << dir.filePath(name);
  fStore.AddFavorites(cv::Image, pictures);
  // Set even when the album already existed, because its pictures were made favourites again.
  rebuild = true;
  return album;
}

void TAlbums::RemoveAlbum(TXMLElement* album) {
  if (!album || !fStore.AlbumsXML) return;
  const QString folder = AlbumFolder(album);
  EndWatchAlbumFolders(folder);
  // The listing goes before the delete, so Forget has nothing left of it to clear. Going through
  // Removals lets the listener see the deletion.
  fListings.remove(folder);
  fStore.Removals().Delete(album);
  if (TXMLElement* favorites = fStore.FavoritesXML; favorites && !folder.isEmpty())
    fStore.Removals().DeleteIf(
        favorites, [&](TXMLElement* f) { return IsInFolder(fStore.ExpandPath(f->GetAttribute(cv::Name)), folder); });
}

void TAlbums::WatchAlbumFolder(const QString& folder) {
  if (fWatch.Contains(folder)) return;
  if (!fWatch.Add(folder) && Log) Log(QStringLiteral("Album folder not watched: ") + folder);
  // Set whether or not the watch was accepted.
  rebuild = true;
}

void TAlbums::EndWatchAlbumFolders(const QString& folder) {
  fWatch.Remove(folder);
  rebuild = true;
}

bool TAlbums::ListingsComplete() const {
  // True also when nothing has been listed.
  return std::all_of(fListings.begin(), fListings.end(), [](const auto& l) { return l->complete; });
}

QString TAlbums::CheckWatchAlbumFolder() {
  const QString folder = fWatch.TakeChanged();
  // Dropping the listing makes the next Pictures list the changed folder from the start.
  if (!folder.isEmpty()) fListings.remove(folder);
  return folder;
}

TXMLElement* TAlbums::AlbumOfFile(const QString& file) const {
  TXMLElement* best = nullptr;
  qsizetype bestLength = 0;
  for (TXMLElement* a = FirstAlbum(fStore.AlbumsXML); a; a = fStore.AlbumsXML->GetNextElementByName(a)) {
    const QString folder = AlbumFolder(a);
    // The longest folder wins. For "/a/b/x.jpg" with albums at "/a" and "/a/b", IsInFolder holds
    // for both, and "/a/b" is kept.
    if (folder.size() > bestLength && IsInFolder(file, folder)) {
      best = a;
      bestLength = folder.size();
    }
  }
  return best;
}

QString TAlbums::GetDisplayImage(TXMLElement* xml) const {
  const QString file = fStore.ExpandPath(fStore.IndirectAttributeFromXMLdefault(xml, cv::FILENAME));
  TXMLElement* album = AlbumOfFile(file);
  // A file in an album whose Hidden attribute is Y shows the predefined images element's Hidden
  // attribute instead.
  if (album && album->GetAttribute(cv::Hidden) == cv::Y && fStore.PredefinedImagesXML)
    return fStore.PredefinedImagesXML->GetAttribute(cv::Hidden);
  return file;
}
