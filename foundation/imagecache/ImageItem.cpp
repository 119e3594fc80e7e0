#include "foundation/files/SarnImageFiles.h"
#include "foundation/imagecache/ExifThumbnail.h"
#include "foundation/imagecache/ImageCache.h"
#include "foundation/imagecache/ShrinkImage.h"
#include "foundation/log/Log.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/FindFiles.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/JpegRows.h"
#include "platform/ui/graphics/Picture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace {

constexpr int kFullPicturesKept = 50;
constexpr int kFreedPerShortage = 10;
constexpr int kCacheNameLimit = 220;
constexpr int64_t kFileTimeUnixEpoch = 116444736000000000LL;
// What is read of a JPEG before deciding how to make its thumbnail: its Exif block (at most 64 KB) and frame header.
constexpr qsizetype kJpegHead = 128 * 1024;

bool isSeparator(QChar c) {
  return c == '\\' || c == '/';
}

int lastSeparator(const QString& s) {
  for (int i = s.length() - 1; i >= 0; --i)
    if (isSeparator(s[i])) return i;
  return -1;
}

// The longest side a thumbnail may have: a picture far out of its box's proportions (a few bytes may describe a
// 1 x 10,000 picture) would otherwise make a thumbnail of hundreds of megabytes to cover a small box.
constexpr double kMaxThumbnailSide = 8192;

// The thumbnail size for the box: it covers the box, one side exact and the other as long or longer; none (empty)
// when the longer side would pass kMaxThumbnailSide. aspect is width / height as a 32-bit float; products are taken
// in double, so that 1300 x 1000 in 100 x 100 gives 129 x 100.
QSize coveringSize(float aspect, QSize box) {
  const double x = aspect;
  const bool wide = box.width() < x * box.height();
  const double longer = std::trunc(wide ? x * box.height() : box.width() / x);
  if (longer > kMaxThumbnailSide) return {};
  return wide ? QSize(int(longer), box.height()) : QSize(box.width(), int(longer));
}

// The smallest of the JPEG decoder's reductions to M/8 of each side that still covers target (which full covers).
int dctEighths(QSize full, QSize target) {
  int m = 1;
  while (m < 8 && ((int64_t(full.width()) * m + 7) / 8 < target.width() ||
                   (int64_t(full.height()) * m + 7) / 8 < target.height()))
    ++m;
  return m;
}

float aspectOf(int width, int height) {
  return height == 0 ? 0.0f : float(width) / float(height);
}

// Up to count bytes from the stream's position.
QByteArray readHead(TStream& s, qsizetype count) {
  QByteArray head(count, Qt::Uninitialized);
  qsizetype got = 0;
  while (got < count) {
    const int64_t n = s.Read(head.data() + got, count - got);
    if (n <= 0) break;
    got += qsizetype(n);
  }
  head.truncate(got);
  return head;
}

// What a JPEG's head tells: the size of its stored pixels (invalid when the bytes do not reach the frame header)
// and how they are turned to stand upright (the camera's Exif orientation).
struct TJpegHead {
  QSize stored;
  QImageIOHandler::Transformations turn;
  bool Sideways() const { return turn & QImageIOHandler::TransformationRotate90; }
  // A size upright, or a size of the upright picture in stored pixels: a quarter turn swaps the sides.
  QSize Turned(QSize size) const { return Sideways() ? size.transposed() : size; }
};

TJpegHead jpegHead(const QByteArray& bytes) {
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  QImageReader reader(&buffer, "JPEG");
  const QSize stored = reader.size();
  return TJpegHead{stored, stored.isValid() ? reader.transformation() : QImageIOHandler::TransformationNone};
}

// The stored pixels turned upright: mirrored and flipped first, then a quarter turn clockwise.
QImage upright(const QImage& image, QImageIOHandler::Transformations turn) {
  QImage turned =
      image.mirrored(turn & QImageIOHandler::TransformationMirror, turn & QImageIOHandler::TransformationFlip);
  if (turn & QImageIOHandler::TransformationRotate90) turned = turned.transformed(QTransform().rotate(90));
  return turned;
}

// The thumbnail of size decoded at the decoder's smallest reduction that covers it, averaged down as the rows come
// and then turned upright: its boxes are split from the far end of each side the turn reverses, so that it is the
// very picture that the reduction turned upright first and averaged after would give. Null when the decoder cannot
// give the rows (a CMYK picture).
QImage reducedThumbnail(const QByteArray& bytes, const TJpegHead& head, QSize size) {
  const QSize stored = head.Turned(size);
  const bool mirrored = head.turn & QImageIOHandler::TransformationMirror;
  const bool flipped = head.turn & QImageIOHandler::TransformationFlip;
  // A quarter turn clockwise makes the stored rows, from the bottom up, the upright picture's columns.
  const bool rowsFromBottom = head.Sideways() != flipped;
  std::optional<TRowShrinker> shrinker;
  const bool made = DecodeJpegRows(
      bytes, dctEighths(head.stored, stored),
      [&](QSize reduced) {
        if (reduced.width() < stored.width() || reduced.height() < stored.height()) return false;
        shrinker.emplace(reduced, stored, false, mirrored, rowsFromBottom);
        return true;
      },
      [&](const uint8_t* row) { shrinker->AddRow(row); });
  return made ? upright(shrinker->Result(), head.turn) : QImage();
}

// The picture a camera embedded in the Exif block when it covers the thumbnail's size and has the picture's
// proportions (some cameras frame a wide picture's in black bars); null otherwise.
QImage embeddedThumbnail(const QByteArray& bytes, QSize full, QSize size) {
  const auto found = FindExifThumbnail(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
  if (!found) return QImage();
  QByteArray jpeg = QByteArray::fromRawData(bytes.constData() + found->offset, qsizetype(found->length));
  QBuffer buffer(&jpeg);
  QImageReader reader(&buffer, "JPEG");
  const QSize small = reader.size();
  if (small.width() < size.width() || small.height() < size.height()) return QImage();
  // Its height at the picture's proportions is within a pixel of its own.
  if (std::abs(int64_t(small.height()) * full.width() - int64_t(small.width()) * full.height()) >= full.width())
    return QImage();
  return reader.read();
}

// Last write time of the name in the file tree, in milliseconds since 1970 (UTC); 0 when missing.
int64_t treeTimeUtc(const QString& name) {
  if (!GlobalImageFiles) return 0;
  TSearchRec sr;
  int64_t result = 0;
  if (GlobalImageFiles->FindFirst(name, faNormal | faReadOnly | faArchive, sr) == 0)
    result = (int64_t(sr.FindData.ftLastWriteTime) - kFileTimeUnixEpoch) / 10000;
  GlobalImageFiles->FindClose(sr);
  return result;
}

std::unique_ptr<TPicture> pictureOf(const QImage& image) {
  TBitmap bitmap;
  bitmap.SetImage(image);
  auto picture = std::make_unique<TPicture>();
  picture->SetGraphic(&bitmap);
  return picture;
}

} // namespace

QString ThumbnailCacheBase(const QString& cacheDir, const QString& path) {
  const int dirLength = cacheDir.length();
  QString text = path;
  if (dirLength + path.length() > kCacheNameLimit) {
    QStringList parts;
    QString rest = path;
    while (rest.length() > 4) {
      const int sep = lastSeparator(rest);
      if (sep < 0) break;
      parts.prepend(rest.mid(sep + 1));
      rest = rest.left(sep);
    }
    parts.prepend(rest);
    // A path of fewer than three parts has no folder names to shorten: only the cut below applies.
    if (parts.size() > 2) {
      const int cut = (dirLength + path.length() - kCacheNameLimit) / (parts.size() - 2) + 1;
      for (int i = 0; i + 1 < parts.size(); ++i)
        parts[i].chop(std::min(cut, int(parts[i].length())));
      parts.removeAll(QString());
      text = parts.join('\\');
    }
  }
  if (dirLength + text.length() > kCacheNameLimit) text = text.right(std::max(1, kCacheNameLimit + 1 - dirLength));
  for (QChar& c : text)
    if (isSeparator(c)) c = '%';
  const int colon = text.indexOf(':');
  if (colon >= 0) text[colon] = '$';
  return text;
}

TImageItem::TImageItem(TImageCache* cache, const QString& filename) : fImageCache(cache), fRealFilename(filename) {
  tnList.SetCaseSensitive(true);
}

TImageItem::~TImageItem() {
  freeThumbnails();
  freeImage();
}

void TImageItem::freeImage() {
  fImage.reset();
}

void TImageItem::freeThumbnails() {
  for (int i = 0; i < tnList.Count(); ++i)
    delete static_cast<TPicture*>(tnList.Objects(i));
  tnList.Clear();
}

TPicture* TImageItem::Image() {
  std::lock_guard lock(tnLock);
  if (fImage) return fImage.get();
  {
    // Keep at most 50 full pictures, this one among them: the pictures of the items used longest ago go (not one
    // another thread is using).
    std::lock_guard listLock(fImageCache->ImageListLock);
    QSet<TImageItem*>& loaded = fImageCache->fWithPicture;
    loaded.remove(this);
    if (loaded.size() >= kFullPicturesKept) {
      std::vector<TImageItem*> older(loaded.begin(), loaded.end());
      std::sort(older.begin(), older.end(),
                [](const TImageItem* a, const TImageItem* b) { return a->lastUse > b->lastUse; });
      for (size_t i = kFullPicturesKept - 1; i < older.size(); ++i) {
        TImageItem* other = older[i];
        if ((other->flags & (iifIsPermanant | iifInAction)) || !other->tnLock.TryEnter()) continue;
        const bool had = other->fImage != nullptr;
        other->freeImage();
        other->tnLock.Exit();
        loaded.remove(other);
        if (had && LoggingEnabled) LogLine("Free picture " + QString::number(i + 1));
      }
    }
    loaded.insert(this);
  }
  for (;;) {
    auto picture = std::make_unique<TPicture>();
    try {
      if (GlobalImageFiles && GlobalImageFiles->FileExists(fRealFilename)) {
        if (std::unique_ptr<TStream> s = GlobalImageFiles->OpenFile(fRealFilename, true)) picture->LoadFromStream(*s);
        const int maxH = fImageCache->fMaxImageHeight, maxW = fImageCache->fMaxImageWidth;
        const int h = picture->Height(), w = picture->Width();
        if (h > 0 && w > 0 && ((maxH > 0 && h > maxH) || (maxW > 0 && w > maxW))) {
          const float fh = maxH > 0 ? float(maxH) / float(h) : 1.0f;
          const float fw = maxW > 0 ? float(maxW) / float(w) : 1.0f;
          const double factor = std::min(fh, fw);
          const QSize size(int(std::trunc(w * factor)), int(std::trunc(h * factor)));
          picture = pictureOf(ShrinkImage(picture->Graphic()->ToImage(), size));
        }
      } else {
        picture->Assign(fImageCache->fNotFoundImage.get());
      }
    } catch (const EOutOfResources&) {
      if (FreeResources() > 0) continue;
      throw;
    } catch (const std::exception&) {
      picture = std::make_unique<TPicture>(); // a picture that cannot be decoded stays empty
    }
    fImage = std::move(picture);
    return fImage.get();
  }
}

TPicture* TImageItem::ImageIfLoaded() {
  std::lock_guard lock(tnLock);
  return fImage.get();
}

int TImageItem::ThumbnailA(QSize Size) {
  std::lock_guard lock(tnLock);
  if (cacheBase.isEmpty()) cacheBase = ThumbnailCacheBase(fImageCache->CacheDirFor(fRealFilename), fRealFilename);
  const QString line = QString(QChar(Size.width())) + QChar(Size.height()) + cacheBase + '.' +
                       QString::number(Size.width()) + 'x' + QString::number(Size.height()) + ".bmp";
  int index = tnList.IndexOf(line);
  if (index < 0) index = tnList.AddObject(line, nullptr);
  return index;
}

QString TImageItem::CacheFileName(int index) {
  std::lock_guard lock(tnLock);
  const QString& line = tnList[index];
  iiSize = QSize(line[0].unicode(), line[1].unicode());
  // The whole path stays in the name, so two pictures never share one cache file.
  const QString file = IncludeTrailingPathDelimiter(fImageCache->CacheDirFor(fRealFilename)) + line.mid(2);
  // Another user's file in the shared folder is neither taken nor replaced: this user's own goes to the user's folder.
  return fImageCache->trusted(file) ? file : IncludeTrailingPathDelimiter(fImageCache->CacheDir()) + line.mid(2);
}

void TImageItem::writeThumbnailFile(int index, const TPicture& thumbnail) {
  const QImage image = thumbnail.Graphic()->ToImage();
  if (fFileContent && image.format() == QImage::Format_RGB32) {
    fFileContent->image = image; // its bitmap file would give back these very pixels
    return;
  }
  // Cache files are bitmaps, whatever kind the thumbnail is.
  TBitmap bitmap;
  bitmap.SetImage(image);
  if (!fFileContent) {
    // The cache can always be made again: the file is put in place by a rename, without waiting for the disk.
    TAtomicFileStream file(CacheFileName(index), TAtomicDurability::RenameOnly);
    bitmap.SaveToStream(file);
    file.Commit();
    return;
  }
  TMemoryStream bytes;
  bitmap.SaveToStream(bytes);
  fFileContent->bytes = bytes.Data();
}

void TImageItem::storeThumbnail(int index, std::unique_ptr<TPicture> thumbnail, bool writeFile, bool resultNeeded) {
  if (writeFile) writeThumbnailFile(index, *thumbnail);
  if (!resultNeeded) return;
  tnList.SetObjects(index, thumbnail.release());
  fImageCache->thumbnailsHeld(this);
}

TThumbnailContent TImageItem::ThumbnailContent(int index) {
  std::lock_guard lock(tnLock);
  TThumbnailContent content;
  fFileContent = &content;
  struct TRestore {
    TThumbnailContent*& target;
    ~TRestore() { target = nullptr; }
  } restore{fFileContent};
  ThumbnailB(index, false);
  return content;
}

bool TImageItem::jpegThumbnail(int index, QSize box, bool resultNeeded) {
  if (fImage || !GlobalImageFiles || !GlobalImageFiles->FileExists(fRealFilename)) return false;
  std::unique_ptr<TStream> s = GlobalImageFiles->OpenFile(fRealFilename, true);
  if (!s) return false;
  // The head first: a camera's picture names its size and holds its own thumbnail there.
  QByteArray bytes = readHead(*s, kJpegHead);
  if (SniffPicture(bytes.left(16)) != pkJPEG) return false;
  bool whole = bytes.size() < kJpegHead;
  TJpegHead head = jpegHead(bytes);
  if (!head.stored.isValid() && !whole) {
    bytes += ReadPictureBytes(*s);
    whole = true;
    head = jpegHead(bytes);
  }
  // The thumbnail is of the upright picture; the embedded picture and the decoder's reduction are in stored pixels.
  const QSize full = head.Turned(head.stored);
  const float aspect = full.isValid() ? aspectOf(full.width(), full.height()) : 0.0f;
  if (aspect == 0.0f) return false;
  const QSize size = coveringSize(aspect, box);
  // None, the full picture itself, or one larger than it: the picture's own decode serves.
  if (size.isEmpty() || (size.width() >= full.width() && size.height() >= full.height())) return false;
  QImage image = embeddedThumbnail(bytes, head.stored, head.Turned(size));
  if (!image.isNull()) {
    image = ShrinkImage(upright(image, head.turn), size);
  } else {
    if (!whole) bytes += ReadPictureBytes(*s);
    // The decoder does most of the reduction itself (it decodes M/8 of each side); the rest is averaged here.
    image = reducedThumbnail(bytes, head, size);
  }
  if (image.isNull()) return false;
  storeThumbnail(index, pictureOf(image), true, resultNeeded);
  return true;
}

void TImageItem::ThumbnailB(int index, bool resultNeeded) {
  std::lock_guard lock(tnLock);
  if (auto* made = static_cast<TPicture*>(tnList.Objects(index))) {
    if (!resultNeeded && made->Graphic()) writeThumbnailFile(index, *made);
    return;
  }
  const QString cacheFile = CacheFileName(index);
  const QSize box = iiSize;
  int64_t written = 0;
  const std::unique_ptr<TFileStream> cached = fImageCache->openCacheFile(cacheFile, written);
  // Both times in UTC: the picture's in the tree and the cache file's on disk.
  if (cached && treeTimeUtc(fRealFilename) < written) {
    if (!resultNeeded) return;
    auto thumbnail = std::make_unique<TPicture>();
    try {
      thumbnail->LoadFromStream(*cached);
      storeThumbnail(index, std::move(thumbnail), false, true);
      return;
    } catch (const EInvalidGraphic&) {
      // a damaged cache file is made again below
    }
  }
  for (;;) {
    try {
      // Only a file may be wanted (the report's pictures): the reduced decode serves it as well.
      if (jpegThumbnail(index, box, resultNeeded)) return;
      TPicture* image = Image();
      const TGraphic* graphic = image->Graphic();
      const float aspect = graphic ? aspectOf(graphic->Width(), graphic->Height()) : 0.0f;
      if (aspect == 0.0f) return;
      const QSize size = coveringSize(aspect, box);
      if (size.isEmpty()) return; // a box without pixels (or a picture thinner than one) has no thumbnail
      if (size == QSize(graphic->Width(), graphic->Height())) {
        auto copy = std::make_unique<TPicture>();
        copy->Assign(image);
        // A file is still wanted when only the file was asked for.
        storeThumbnail(index, std::move(copy), !resultNeeded, resultNeeded);
        return;
      }
      const QImage scaled = ShrinkImage(graphic->ToImage(), size);
      storeThumbnail(index, pictureOf(scaled), true, resultNeeded);
      return;
    } catch (const EOutOfResources&) {
      if (FreeResources() > 0) continue;
      throw;
    }
  }
}

TPicture* TImageItem::Thumbnail(QSize Size) {
  std::lock_guard lock(tnLock);
  const int index = ThumbnailA(Size);
  if (!tnList.Objects(index)) ThumbnailB(index, true);
  return static_cast<TPicture*>(tnList.Objects(index));
}

TPicture* TImageItem::ThumbnailIfLoaded(QSize Size) {
  std::lock_guard lock(tnLock);
  return static_cast<TPicture*>(tnList.Objects(ThumbnailA(Size)));
}

int TImageItem::FreeResources() {
  if (LoggingEnabled) LogLine("ImageCache: LoadImage Out of resources exception: " + fRealFilename);
  int freed = 0;
  std::lock_guard listLock(fImageCache->ImageListLock);
  const std::list<TImageItem*>& list = fImageCache->ImageList;
  for (auto i = list.rbegin(); i != list.rend() && freed < kFreedPerShortage; ++i) {
    TImageItem* item = *i;
    // This item's own lines stay: the caller is making one of them.
    if (item == this || (fImageCache->workThread && fImageCache->workThread->hasRequestFor(item))) continue;
    if (!item->tnLock.TryEnter()) continue;
    if (item->fImage && !(item->flags & (iifIsPermanant | iifInAction))) {
      item->freeImage();
      ++freed;
    }
    while (freed < kFreedPerShortage && item->tnList.Count() > 0) {
      delete static_cast<TPicture*>(item->tnList.Objects(0));
      item->tnList.Delete(0);
      ++freed;
    }
    item->tnLock.Exit();
  }
  if (LoggingEnabled) LogLine("ImageCache: Freed up " + QString::number(freed) + " images");
  return freed;
}
