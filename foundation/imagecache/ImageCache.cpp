/*
 * Keeps each picture's item, found by its case-folded name in fItemOf, and moves it to the front
 * of ImageList on every use, stamping lastUse from fUses; thumbnailsHeld uses those stamps to free
 * the thumbnails of items used longest ago. Thumbnails not in memory are requested from a worker
 * that is started on first need. Pause, Cease and the Clear methods hold the worker's PauseLock
 * before ImageListLock, then free items through freeItem, which keeps the list, both hashes and
 * both sets in step. Cache files in the shared folder are checked for owner and type before they
 * are read or made.
 */
#include "foundation/imagecache/ImageCache.h"

#include "foundation/log/Log.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/FindFiles.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/graphics/Graphic.h"
#include "platform/ui/graphics/Picture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

TImageCache::TImageCache(TComponent* AOwner)
    : TComponent(AOwner), fLoadingImage(std::make_unique<TPicture>()), fNotFoundImage(std::make_unique<TPicture>()) {}

TImageCache::~TImageCache() {
  // Stopping the worker first means no thread still touches an item while the items are deleted.
  Cease();
  fLoadingImage.reset();
  fNotFoundImage.reset();
  if (LoggingEnabled) LogLine("ImageCache.Destroy - ClearImageList");
  for (auto i = ImageList.rbegin(); i != ImageList.rend(); ++i)
    delete *i;
  if (LoggingEnabled) LogLine("ImageCache.Destroy - ImageList.free");
  ImageList.clear();
  fItemOf.clear();
  fPlaceOf.clear();
  fWithPicture.clear();
  fWithThumbnails.clear();
  if (LoggingEnabled) LogLine("ImageCache.Destroy - end");
}

namespace {
// A folder path for comparing: "/" for every separator, no "." or ".." steps, a trailing "/".
QString comparable(const QString& path) {
  // For example "C:\a\.\b" becomes "C:/a/b/". The trailing "/" keeps "/data/pictures/x.jpg/" from
  // matching the content folder "/data/pic/".
  return QDir::cleanPath(QString(path).replace('\\', '/')) + '/';
}
} // namespace

void TImageCache::SetCacheDir(const QString& Value) {
  fCacheDir = Value;
  // The user's own pictures are patients' pictures: their thumbnails are for nobody else's eyes.
  if (!ForceDirectories(Value) ||
      !QFile::setPermissions(Value, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
    throw EImageCache("Cannot create directory: " + Value);
}

void TImageCache::SetSharedCacheDir(const QString& ContentFolder, const QString& Folder) {
  if (!ForceDirectories(Folder)) throw EImageCache("Cannot create directory: " + Folder);
  struct stat st {};
  // When the content folder cannot be stat'ed, the owner is this process's effective user, so only
  // this user's files are taken.
  fSharedOwner = ::stat(QFile::encodeName(ContentFolder).constData(), &st) == 0 ? st.st_uid : geteuid();
  fSharedContent = comparable(ContentFolder);
  fSharedCacheDir = Folder;
}

namespace {
// A thumbnail file another user of the shared folder cannot have chosen: a regular file of the owner's or this user's.
bool trustedEntry(const struct stat& st, uint owner) {
  // Given lstat results, S_ISREG turns away symbolic links as well as folders and devices.
  return S_ISREG(st.st_mode) && (st.st_uid == owner || st.st_uid == geteuid());
}

bool inFolder(const QString& file, const QString& folder) {
  // Only files directly in the folder match, not files in its subfolders.
  return !folder.isEmpty() &&
         QDir::cleanPath(QFileInfo(file).absolutePath()) == QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}
} // namespace

bool TImageCache::trusted(const QString& File) const {
  struct stat st {};
  // True when the file is outside the shared folder or does not exist yet (lstat fails), since a
  // missing file may be made.
  return !inFolder(File, fSharedCacheDir) || ::lstat(QFile::encodeName(File).constData(), &st) != 0 ||
         trustedEntry(st, fSharedOwner);
}

std::unique_ptr<TFileStream> TImageCache::openCacheFile(const QString& File, int64_t& Written) const {
  struct stat st {};
  // A missing file returns null before any attempt to open it.
  if (::lstat(QFile::encodeName(File).constData(), &st) != 0) return nullptr;
  std::unique_ptr<TFileStream> file;
  try {
    file = std::make_unique<TFileStream>(File, fmOpenRead);
  } catch (const EStreamError&) {
    return nullptr;
  }
  // Only files directly in the shared folder face the owner test; files in the user's own folder
  // are taken as they are.
  if (::fstat(file->Handle(), &st) != 0 || (inFolder(File, fSharedCacheDir) && !trustedEntry(st, fSharedOwner)))
    return nullptr;
  // For example, 5 s and 250000000 ns give 5250 ms.
  Written = int64_t(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
  return file;
}

const QString& TImageCache::CacheDirFor(const QString& filename) const {
  const bool shared =
      !fSharedCacheDir.isEmpty() && comparable(filename).startsWith(fSharedContent, Qt::CaseInsensitive);
  return shared ? fSharedCacheDir : fCacheDir;
}

void TImageCache::SetLoadingImage(const TPicture* Value) { fLoadingImage->SetGraphic(Value ? Value->Graphic() : nullptr); }

void TImageCache::SetNotFoundImage(const TPicture* Value) { fNotFoundImage->SetGraphic(Value ? Value->Graphic() : nullptr); }

void TImageCache::use(TItemList::iterator place) {
  // splice moves the node without invalidating iterators, so the places kept in fPlaceOf stay
  // valid.
  ImageList.splice(ImageList.begin(), ImageList, place);
  (*place)->lastUse = ++fUses;
}

TImageItem* TImageCache::GetImageItem(const QString& filename) {
  std::lock_guard lock(ImageListLock);
  // "A.JPG" and "a.jpg" share one item.
  const QString key = filename.toCaseFolded();
  if (TImageItem* ii = fItemOf.value(key)) {
    use(fPlaceOf.value(ii));
    return ii;
  }
  auto* ii = new TImageItem(this, filename);
  ImageList.push_front(ii);
  fItemOf.insert(key, ii);
  // The new item is at the front, so begin() is its place.
  fPlaceOf.insert(ii, ImageList.begin());
  ii->lastUse = ++fUses;
  return ii;
}

bool TImageCache::owns(const TImageItem* ii) {
  std::lock_guard lock(ImageListLock);
  return fPlaceOf.contains(ii);
}

TPicture* TImageCache::GetImage(const QString& filename) { return GetImageItem(filename)->Image(); }

TPicture* TImageCache::GetThumbnail(const QString& filename, QSize Size) {
  return GetImageItem(filename)->Thumbnail(Size);
}

TImageWorker* TImageCache::worker(const char* why) {
  if (!workThread) {
    LogIf(llStartup, QString("Creating ImageCacheThread (%1)").arg(why));
    workThread = std::make_unique<TImageWorker>(this, int(std::thread::hardware_concurrency()));
    workThread->Start();
  }
  return workThread.get();
}

void TImageCache::GetThumbnailNoWait(const QString& filename, QSize Size, TPicture* aPicture, bool Hold) {
  TImageItem* ii = GetImageItem(filename);
  if (TPicture* thumbnail = ii->ThumbnailIfLoaded(Size)) {
    // Withdrawing the queued request first keeps a later delivery from overwriting the picture
    // assigned here.
    if (workThread) workThread->DelAction(aPicture);
    aPicture->Assign(thumbnail);
    return;
  }
  aPicture->Assign(fLoadingImage.get());
  TImageWorker* w = worker("GTNW");
  w->AddAction(ii, Size, aPicture);
  // With Hold a caller can queue many requests and wake the worker once.
  if (!Hold) w->PulseThread();
}

QString TImageCache::GetThumbnailFile(const QString& filename, QSize Size) {
  TImageItem* ii = GetImageItem(filename);
  // tnLock is held from the lookup through the file write, so two threads never make the same file
  // at once.
  std::lock_guard lock(ii->tnLock);
  const int index = ii->ThumbnailA(Size);
  const QString name = ii->CacheFileName(index);
  // resultNeeded false makes only the file.
  if (!FileExists(name)) ii->ThumbnailB(index, false);
  return name;
}

TThumbnailContent TImageCache::GetThumbnailContent(const QString& filename, QSize Size) {
  TImageItem* ii = GetImageItem(filename);
  std::lock_guard lock(ii->tnLock);
  const int index = ii->ThumbnailA(Size);
  int64_t written = 0;
  const std::unique_ptr<TFileStream> file = openCacheFile(ii->CacheFileName(index), written);
  // With no usable file, the content is made in memory and nothing is written.
  if (!file) return ii->ThumbnailContent(index);
  return {QImage(), ReadPictureBytes(*file)};
}

// Without a worker nothing can be in hand, so the answer is true.
bool TImageCache::ReleasePicture(TPicture* aPicture) { return workThread ? workThread->DelAction(aPicture) : true; }

TImageItem* TImageCache::ImageForFolder(const QString& path) {
  const QString folder = IncludeTrailingPathDelimiter(path);
  {
    std::lock_guard lock(ImageListLock);
    for (TImageItem* ii : ImageList) {
      // An item already in the cache from that folder is preferred, so no disk search is needed.
      if (ExtractFilePath(ii->realFilename()).compare(folder, Qt::CaseInsensitive) == 0) return ii;
    }
  }
  // Otherwise the first match of the first extension that has one, in the order listed.
  for (const char* ext : {".jpg", ".jpeg", ".png", ".bmp"}) {
    TSearchRec sr;
    const bool found = FindFirst(folder + '*' + ext, faNormal | faReadOnly | faArchive, sr) == 0;
    const QString name = found ? folder + sr.Name : QString();
    FindClose(sr);
    if (found) return GetImageItem(name);
  }
  return nullptr;
}

TPicture* TImageCache::GetFolderPreview(const QString& path, QSize Size) {
  TImageItem* ii = ImageForFolder(path);
  return ii ? ii->Thumbnail(Size) : nullptr;
}

void TImageCache::SyncThumbnail(TImageItem* ii, QSize size) {
  // The item may have been freed since the request was queued.
  if (!owns(ii)) return;
  try {
    ii->Thumbnail(size);
  } catch (const std::exception&) {
    // the target keeps its placeholder
  }
}

void TImageCache::Pause(bool TorF, TPauseKind kind) {
  if (TorF) {
    TPauseGate& gate = worker("pause")->PauseLock;
    // Only the first of nested pauses shuts the gate, but an Idle pause waits for the requests in
    // hand even when the gate was already shut.
    if (pauseCounter == 0) gate.Shut();
    ++pauseCounter;
    if (kind == TPauseKind::Idle) gate.WaitIdle();
    return;
  }
  // A Pause(false) without a matching Pause(true) is ignored.
  if (pauseCounter <= 0) return;
  if (--pauseCounter > 0) return;
  if (!workThread)
    throw EImageCache("ImageCache.Pause(false) called, but ImageWorkerThread not started.");
  workThread->PauseLock.unlock();
}

void TImageCache::Cease() {
  if (!workThread) return;
  // The worker cannot end while this thread holds it paused.
  if (pauseCounter > 0) workThread->PauseLock.unlock();
  workThread->Stop();
  workThread.reset();
}

void TImageCache::ClearActions() {
  if (workThread) workThread->ClearActions();
}

void TImageCache::StopWaiting() {
  if (workThread && workThread->outstandingActions() > 0) workThread->PulseThread();
}

int TImageCache::PendingActions() { return workThread ? workThread->outstandingActions() : 0; }

// The worker is held, so it is not working on the item.
void TImageCache::freeItem(TImageItem* ii) {
  if (workThread) workThread->DelAction(ii);
  // take removes the item's entry and yields its list place in one step.
  ImageList.erase(fPlaceOf.take(ii));
  fItemOf.remove(ii->realFilename().toCaseFolded());
  fWithPicture.remove(ii);
  fWithThumbnails.remove(ii);
  delete ii;
}

void TImageCache::thumbnailsHeld(TImageItem* ii) {
  std::lock_guard lock(ImageListLock);
  fWithThumbnails.insert(ii);
  // Trimming starts at 500 items (400 + 400/4) and goes back to 400, so the sort runs once per 100
  // new holders.
  if (fWithThumbnails.size() < kThumbnailsKept + kThumbnailsKept / 4) return;
  std::vector<TImageItem*> older(fWithThumbnails.begin(), fWithThumbnails.end());
  std::sort(older.begin(), older.end(),
            [](const TImageItem* a, const TImageItem* b) { return a->lastUse > b->lastUse; });
  for (size_t i = kThumbnailsKept; i < older.size(); ++i) {
    TImageItem* other = older[i];
    // An item another thread is working on keeps its thumbnails until a later round.
    if (other == ii || (other->flags & iifInAction) || !other->tnLock.TryEnter()) continue;
    other->freeThumbnails();
    other->tnLock.Exit();
    // An item that was skipped stays in the set and is tried again in a later round.
    fWithThumbnails.remove(other);
  }
}

void TImageCache::ClearImageList() {
  if (LoggingEnabled) LogLine("ImageCache.ClearImageList");
  std::unique_lock<TPauseGate> pause;
  // The gate is taken before ImageListLock, the same order ClearCacheFolder uses.
  if (workThread) pause = std::unique_lock<TPauseGate>(workThread->PauseLock);
  std::lock_guard lock(ImageListLock);
  while (!ImageList.empty())
    freeItem(ImageList.back());
}

void TImageCache::ClearCache() {
  Pause(true);
  try {
    ClearActions();
    ClearImageList();
    // The shared folder is emptied too; an unset folder is skipped.
    for (const QString& folder : {fCacheDir, fSharedCacheDir}) {
      if (folder.isEmpty()) continue;
      QDir dir(folder);
      for (const QString& name : dir.entryList(QDir::Files))
        DeleteFile(dir.filePath(name));
    }
  } catch (...) {
    // The pause is released on an exception too, so the count stays balanced.
    Pause(false);
    throw;
  }
  Pause(false);
}

void TImageCache::ClearCacheFolder(const QString& aFolder) {
  std::unique_lock<TPauseGate> pause;
  if (workThread) pause = std::unique_lock<TPauseGate>(workThread->PauseLock);
  std::lock_guard lock(ImageListLock);
  for (auto i = ImageList.end(); i != ImageList.begin();) {
    TImageItem* ii = *--i;
    // A case-insensitive prefix of the real file name selects the items.
    if (!ii->realFilename().startsWith(aFolder, Qt::CaseInsensitive)) continue;
    {
      std::lock_guard itemLock(ii->tnLock);
      // The cache file of every line is deleted under tnLock before the item goes.
      for (int t = 0; t < ii->tnList.Count(); ++t) DeleteFile(ii->CacheFileName(t));
    }
    ++i; // past the item, which goes
    freeItem(ii);
  }
}
