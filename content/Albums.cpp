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

namespace {
const char* const kPictureExtensions[] = {".png", ".jpg", ".jpeg", ".bmp"};

QString Join(const QString& folder, const QString& name) {
  return QDir(folder).filePath(name);
}

TXMLElement* FirstAlbum(TXMLElement* albums) {
  return albums ? albums->GetFirstElementByName(cv::ALBUM) : nullptr;
}
} // namespace

struct TAlbums::TListing {
  std::unique_ptr<QDirIterator> it;
  QStringList files; // names, in the order listed
  bool complete = false;
  int sliceEntries = 0; // the most the next slice lists
};

TAlbums::TAlbums(TContentStore& store) : fStore(store) {}
TAlbums::~TAlbums() = default;

bool TAlbums::IsPictureFile(const QString& fileName) {
  const QString name = fileName.toLower();
  return std::any_of(std::begin(kPictureExtensions), std::end(kPictureExtensions),
                     [&](const char* ext) { return name.endsWith(QLatin1String(ext)); });
}

QString TAlbums::AlbumFolder(TXMLElement* album) const {
  const QString folder = album ? album->GetAttributeEx(cv::FOLDER) : QString();
  if (folder.isEmpty()) return folder;
  const bool rooted = folder.startsWith('%') || !QDir::isRelativePath(folder) || folder.startsWith('\\') ||
                      (folder.size() > 1 && folder[1] == ':');
  return fStore.ExpandPath(rooted ? folder : IncludeTrailingPathDelimiter(fStore.basePath) + folder);
}

TAlbums::TListing& TAlbums::ListingOf(const QString& folder) {
  std::shared_ptr<TListing>& listing = fListings[folder];
  if (!listing) {
    listing = std::make_shared<TListing>();
    listing->it = std::make_unique<QDirIterator>(folder, QDir::Files | QDir::Hidden);
  }
  return *listing;
}

QList<TXMLElement*> TAlbums::Pictures(TXMLElement* album, bool& complete) {
  complete = true;
  QList<TXMLElement*> pictures;
  const QString folder = AlbumFolder(album);
  if (folder.isEmpty() || !DirectoryExists(folder)) return pictures;
  WatchAlbumFolder(folder);
  TListing& listing = ListingOf(folder);
  if (!listing.complete) {
    QElapsedTimer clock;
    clock.start();
    // Each slice may list twice as many as the one before: every slice shows the album again, and shown in slices
    // of one size a large album would cost the square of its pictures.
    listing.sliceEntries =
        listing.sliceEntries > 0 ? std::min(listing.sliceEntries, (1 << 30) / 2) * 2 : slice.MaxEntries;
    for (int n = 0; n < listing.sliceEntries && clock.elapsed() < slice.MaxMillis; ++n) {
      if (!listing.it->hasNext()) {
        listing.complete = true;
        listing.it.reset();
        listing.files.sort(Qt::CaseInsensitive);
        rebuild = true;
        break;
      }
      const QString name = QFileInfo(listing.it->next()).fileName();
      if (IsPictureFile(name)) listing.files << name;
    }
  }
  complete = listing.complete;
  const QString hidden = album->GetAttribute(cv::Hidden);
  QHash<QString, TXMLElement*> known;
  QStringList added;
  for (TXMLElement* p = album->GetFirstElementByName(cv::Image); p; p = album->GetNextElementByName(p))
    known.insert(p->GetAttribute(cv::FILENAME), p);
  for (const QString& name : std::as_const(listing.files)) {
    const QString file = Join(folder, name);
    TXMLElement* picture = known.value(file);
    if (!picture) {
      picture = album->NewElement(cv::Image);
      if (!hidden.isEmpty()) picture->SetAttribute(cv::Hidden, hidden);
      picture->SetAttribute(cv::SHORTDISPLAYNAME, QFileInfo(name).completeBaseName());
      picture->SetAttribute(cv::DISPLAYNAME, name);
      picture->SetAttribute(cv::FILENAME, file);
      picture->SetAttribute(cv::Name, file);
      added << file;
    }
    pictures << picture;
  }
  if (!added.isEmpty()) ++fStore.changeCount;
  fStore.AddFavorites(cv::Image, added);
  return pictures;
}

TXMLElement* TAlbums::AddAlbum(const QString& folder) {
  TXMLElement* albums = fStore.AlbumsXML;
  if (!albums || !DirectoryExists(folder)) return nullptr;
  TXMLElement* album = FirstAlbum(albums);
  int seq = 0;
  for (; album && album->GetAttribute(cv::FOLDER) != folder; album = albums->GetNextElementByName(album))
    seq = std::max(seq, StrToIntDef(album->GetAttribute(cv::SEQ), 0));
  if (!album) {
    album = albums->NewElement(cv::ALBUM);
    album->SetAttribute(cv::FOLDER, folder);
    album->SetAttribute(cv::SEQ, QString::number(std::max(seq + 1, 1)));
    ++fStore.changeCount;
  }
  const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
  QStringList pictures;
  for (const char* ext : kPictureExtensions)
    for (const QString& name : names)
      if (name.toLower().endsWith(QLatin1String(ext))) pictures << Join(folder, name);
  fStore.AddFavorites(cv::Image, pictures);
  rebuild = true;
  return album;
}

void TAlbums::RemoveAlbum(TXMLElement* album) {
  if (!album || !fStore.AlbumsXML) return;
  const QString folder = AlbumFolder(album);
  EndWatchAlbumFolders(folder);
  fListings.remove(folder);
  fStore.Removals().Delete(album);
  if (TXMLElement* favorites = fStore.FavoritesXML; favorites && !folder.isEmpty())
    fStore.Removals().DeleteIf(
        favorites, [&](TXMLElement* f) { return IsInFolder(fStore.ExpandPath(f->GetAttribute(cv::Name)), folder); });
}

void TAlbums::WatchAlbumFolder(const QString& folder) {
  if (fWatch.Contains(folder)) return;
  if (!fWatch.Add(folder) && Log) Log(QStringLiteral("Album folder not watched: ") + folder);
  rebuild = true;
}

void TAlbums::EndWatchAlbumFolders(const QString& folder) {
  fWatch.Remove(folder);
  rebuild = true;
}

bool TAlbums::ListingsComplete() const {
  return std::all_of(fListings.begin(), fListings.end(), [](const auto& l) { return l->complete; });
}

QString TAlbums::CheckWatchAlbumFolder() {
  const QString folder = fWatch.TakeChanged();
  if (!folder.isEmpty()) fListings.remove(folder);
  return folder;
}

TXMLElement* TAlbums::AlbumOfFile(const QString& file) const {
  TXMLElement* best = nullptr;
  qsizetype bestLength = 0;
  for (TXMLElement* a = FirstAlbum(fStore.AlbumsXML); a; a = fStore.AlbumsXML->GetNextElementByName(a)) {
    const QString folder = AlbumFolder(a);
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
  if (album && album->GetAttribute(cv::Hidden) == cv::Y && fStore.PredefinedImagesXML)
    return fStore.PredefinedImagesXML->GetAttribute(cv::Hidden);
  return file;
}
