// The picture and thumbnail cache. A picture is named by its file name and read through the global
// file tree, so it may be a loose file or a container entry. Full pictures stay in memory for the
// most recently used items only; thumbnails stay per size in memory for the most recently used
// items and as bitmap files in the cache folder, so that they survive the run. Thumbnails for the
// lists are made by worker threads, "ImageCacheThread", one per core, which the main thread can
// pause while it repaints.
#pragma once

#include "foundation/imagecache/PauseGate.h"
#include "foundation/threads/SarnThread.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Classes.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QSize>
#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <vector>

class TPicture;
class TGraphic;
class TImageCache;
class TFileStream;

VELMORA_EXCEPTION(EImageCache, Exception)

// What a thumbnail's cache file holds, for a reader that only passes it on: the picture itself when the file would
// give back its very pixels (an opaque 32-bit picture), else the file's bytes; neither: no thumbnail.
struct TThumbnailContent {
  QImage image;
  QByteArray bytes;
};

enum TImageItemFlag : unsigned {
  iifInAction = 1,   // the worker is making a thumbnail of this item now
  iifToDelete = 2,   // a request for it was withdrawn while in action
  iifIsPermanant = 4 // the full picture is never freed by the cache
};
using TImageItemFlags = unsigned;

// One picture file: its full picture and its thumbnails by size.
class TImageItem {
public:
  TImageItem(TImageCache* cache, const QString& filename);
  ~TImageItem();
  TImageItem(const TImageItem&) = delete;
  TImageItem& operator=(const TImageItem&) = delete;

  // The full picture, loaded when needed (the 51st most recently used and older are freed first).
  TPicture* Image();
  TPicture* ImageIfLoaded();
  // The thumbnail for the box, made when needed; nil when the picture has no size.
  TPicture* Thumbnail(QSize Size);
  TPicture* ThumbnailIfLoaded(QSize Size);
  // The index of the box's line in tnList (added when missing).
  int ThumbnailA(QSize Size);
  // Makes the thumbnail of a line: from its cache file when that is newer than the picture, else
  // from the picture (writing the cache file). Without resultNeeded only the file is made.
  void ThumbnailB(int index, bool resultNeeded);
  // What the cache file of a line would hold, made in memory and no file written.
  TThumbnailContent ThumbnailContent(int index);
  // The cache file of a line.
  QString CacheFileName(int index);
  // Frees up to 10 pictures and thumbnails from the least recently used end; the count freed.
  int FreeResources();

  const QString& realFilename() const { return fRealFilename; }
  std::atomic<TImageItemFlags> flags{0};
  QSize iiSize;
  uint64_t lastUse = 0; // under the cache's ImageListLock: the count of uses when it was last used

private:
  friend class TImageCache;
  friend class TImageWorker;
  void freeImage();
  void freeThumbnails();
  // The thumbnail of a JPEG made without decoding all of it: from the picture a camera embedded in it when that
  // is large enough, else from a decode at a reduced scale; false when that does not apply.
  bool jpegThumbnail(int index, QSize box, bool resultNeeded);
  void storeThumbnail(int index, std::unique_ptr<TPicture> thumbnail, bool writeFile, bool resultNeeded);
  // The cache file of a line written, or its content handed to the reader of ThumbnailContent.
  void writeThumbnailFile(int index, const TPicture& thumbnail);

  TImageCache* fImageCache;
  QString fRealFilename;
  QString cacheBase;
  std::unique_ptr<TPicture> fImage;
  TStringList tnList;               // one line per box; each line's object its thumbnail TPicture or nil
  TMonitor tnLock;                          // guards tnList, the thumbnails, fImage and fFileContent
  TThumbnailContent* fFileContent = nullptr; // while ThumbnailContent runs: where the file's content goes instead
};

// One queued thumbnail request.
struct TImageWorkerAction {
  TImageItem* ii = nullptr;
  QSize size;
  TPicture* target = nullptr;
};

class TImageWorker;

// One "ImageCacheThread": takes the worker's requests until it is told to end.
class TImageWorkerThread : public TSarnThread {
public:
  explicit TImageWorkerThread(TImageWorker& worker) : TSarnThread(true), fWorker(worker) {}
  ~TImageWorkerThread() override { ShutdownThread(); }

protected:
  void Execute() override;
  void TerminatedSet() override;

private:
  TImageWorker& fWorker;
};

// The queued thumbnail requests and the "ImageCacheThread"s that make them, one per core. Each thread takes the
// oldest request whose picture no other thread is working on, and hands the finished thumbnail to the main thread,
// which copies it into the request's target.
class TImageWorker {
public:
  TImageWorker(TImageCache* cache, int threads);
  ~TImageWorker();
  TImageWorker(const TImageWorker&) = delete;
  TImageWorker& operator=(const TImageWorker&) = delete;

  void Start();
  // Drops the queue, tells the threads to end and waits for them.
  void Stop();

  void AddAction(TImageItem* ii, QSize size, TPicture* target);
  // Withdraws the requests of a target; false when one is being worked on now.
  bool DelAction(TPicture* target);
  // Withdraws the requests of an item that is being freed.
  void DelAction(TImageItem* ii);
  void ClearActions();
  int outstandingActions();
  bool hasRequestFor(const TImageItem* ii);
  void PulseThread();
  int Threads() const { return int(fThreads.size()); }

  // Passed by the threads for each request; held by the main thread while paused.
  TPauseGate PauseLock;

private:
  friend class TImageWorkerThread;
  void Run(TImageWorkerThread& thread);
  // One request, taken inside the pause gate. False when none was ready, or with heldBack when the gate is held.
  bool handleOne(TImageWorkerThread& thread, bool& heldBack);
  void deliver(int id);

  using TActionList = std::list<TImageWorkerAction>;
  // Under Actions: one more (or one fewer) request of the item.
  void countRequest(const TImageItem* ii, int change);
  // Under Actions: frees a waiting request.
  void dropWaiting(TActionList::iterator a);

  TImageCache* fCache;
  std::vector<std::unique_ptr<TImageWorkerThread>> fThreads;
  // Guards the requests and the deliveries. The look-ups by target and by item keep a request's cost the same
  // however many are queued (an album asks for thousands at once).
  TMonitor Actions;
  TActionList fWaiting;                                      // oldest first
  TActionList fInHand;                                       // being made now, at most one per thread
  QHash<const TPicture*, TActionList::iterator> fWaitingFor; // the one waiting request of each target
  QHash<const TImageItem*, int> fRequestsOf;                 // the requests (waiting or in hand) of each item
  struct Delivery {
    TPicture* target;
    std::shared_ptr<TGraphic> graphic;
  };
  std::map<int, Delivery> fDeliveries;     // finished thumbnails on their way to the main thread
  QHash<const TPicture*, int> fDeliveryTo; // the one delivery on its way to each target
  int fNextDelivery = 0;
  TMonitor StartStop;
  uint64_t fPulses = 0; // under StartStop: how often the threads were woken
};

class TImageCache : public TComponent {
public:
  // The most items that keep their thumbnails in memory: those used longest ago give theirs back (their cache
  // files stay), a quarter of the limit at a time, so that an album of any size holds as many as a small one.
  static constexpr int kThumbnailsKept = 400;

  explicit TImageCache(TComponent* AOwner);
  ~TImageCache() override;

  TPicture* GetImage(const QString& filename);
  TImageItem* GetImageItem(const QString& filename);
  TPicture* GetThumbnail(const QString& filename, QSize Size);
  // Fills aPicture now when the thumbnail is in memory; otherwise gives it LoadingImage and queues a
  // request that the worker fills later (woken now unless Hold).
  void GetThumbnailNoWait(const QString& filename, QSize Size, TPicture* aPicture, bool Hold = false);
  QString GetThumbnailFile(const QString& filename, QSize Size);
  // What GetThumbnailFile's file holds, for a reader that only passes it on: the file's bytes when it is there,
  // else the thumbnail made in memory without writing the file.
  TThumbnailContent GetThumbnailContent(const QString& filename, QSize Size);
  // Withdraws the requests of aPicture; call it before freeing or reusing a target.
  bool ReleasePicture(TPicture* aPicture);
  TImageItem* ImageForFolder(const QString& path);
  TPicture* GetFolderPreview(const QString& path, QSize Size);
  void GetFolderPreviewNoWait(const QString&, QSize, TPicture*) {}
  // How a pause begins. Idle waits until the threads have finished the requests in hand, as whoever frees items
  // needs; Hold only keeps them from beginning another, so that the main thread never waits for a thumbnail being
  // made (those in hand are delivered as usual).
  enum class TPauseKind { Idle, Hold };
  // A counted hold of the worker: pauses nest. No request is begun while any is held.
  void Pause(bool TorF, TPauseKind kind = TPauseKind::Idle);
  void Cease();
  void ClearActions();
  void StopWaiting();
  int PendingActions();
  void ClearCache();
  void ClearCacheFolder(const QString& aFolder);
  void ClearImageList();

  // The folder of the thumbnails of the user's own pictures: made when missing, readable by the user only.
  const QString& CacheDir() const { return fCacheDir; }
  void SetCacheDir(const QString& Value);
  // The thumbnails of the pictures in ContentFolder (the content every user of the machine has) go to Folder
  // instead, which the machine's users share; made when missing. A thumbnail there is taken only from the owner of
  // ContentFolder (the installation's owner) or this user: one that another user of the group made (or put there
  // under a picture's name) is passed over and made anew in the user's own folder.
  void SetSharedCacheDir(const QString& ContentFolder, const QString& Folder);
  // The folder a picture's thumbnails go to.
  const QString& CacheDirFor(const QString& filename) const;
  TPicture* LoadingImage() const { return fLoadingImage.get(); }
  void SetLoadingImage(const TPicture* Value);
  TPicture* NotFoundImage() const { return fNotFoundImage.get(); }
  void SetNotFoundImage(const TPicture* Value);
  int MaxImageHeight() const { return fMaxImageHeight; }
  void SetMaxImageHeight(int Value) { fMaxImageHeight = Value; }
  int MaxImageWidth() const { return fMaxImageWidth; }
  void SetMaxImageWidth(int Value) { fMaxImageWidth = Value; }

private:
  friend class TImageItem;
  friend class TImageWorker;
  TImageWorker* worker(const char* why); // the worker, started on first need
  // The main thread's second attempt at a thumbnail the worker could not make.
  void SyncThumbnail(TImageItem* ii, QSize size);
  bool owns(const TImageItem* ii);
  // Under ImageListLock, with the worker held: frees the item.
  void freeItem(TImageItem* ii);
  // Under the item's tnLock: it holds a thumbnail now; beyond kThumbnailsKept the items used longest ago free theirs.
  void thumbnailsHeld(TImageItem* ii);
  // The cache file in the shared folder may be taken, or made: it is missing, or a regular file of the installation's
  // owner or this user. True for a file elsewhere.
  bool trusted(const QString& File) const;
  // The cache file opened for reading when it is there and may be taken (looked at once open, so that what is trusted
  // is what is read), with the time of its last write in milliseconds since 1970 (UTC); null otherwise.
  std::unique_ptr<TFileStream> openCacheFile(const QString& File, int64_t& Written) const;

  using TItemList = std::list<TImageItem*>;
  // Under ImageListLock: the item becomes the most recently used.
  void use(TItemList::iterator place);

  // The items, the most recently used first, found by file name (without regard to case) and by item, so that an
  // album of thousands of pictures costs the same per picture as one of ten.
  TItemList ImageList;
  QHash<QString, TImageItem*> fItemOf;
  QHash<const TImageItem*, TItemList::iterator> fPlaceOf;
  QSet<TImageItem*> fWithPicture;    // the items that hold their full picture (or held it until freed)
  QSet<TImageItem*> fWithThumbnails; // the items that hold thumbnails (or held them until freed)
  uint64_t fUses = 0;             // the uses counted so far
  TMonitor ImageListLock;
  QString fCacheDir;
  QString fSharedContent, fSharedCacheDir; // the content folder with a trailing separator, and its thumbnails' folder
  uint fSharedOwner = 0;                   // the user who owns the content folder
  std::unique_ptr<TPicture> fLoadingImage;
  std::unique_ptr<TPicture> fNotFoundImage;
  std::unique_ptr<TImageWorker> workThread;
  int fMaxImageHeight = 0;
  int fMaxImageWidth = 0;
  int pauseCounter = 0;
};

// The base of a picture's cache file names: the path with its folder names shortened when the cache
// folder and the path exceed 220 characters, "%" for each separator and "$" for the first ":".
QString ThumbnailCacheBase(const QString& cacheDir, const QString& path);
