#include "foundation/files/SarnImageFiles.h"
#include "foundation/imagecache/ImageCache.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Picture.h"
#include "tests/platform/TempHome.h"
#include "tools/camerajpeg/CameraJpeg.h"
#include "tools/qvnwriter/QVNWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ImageCacheTest : public ::testing::Test {
protected:
  void SetUp() override {
#if defined(__SANITIZE_THREAD__)
    // These run on one thread of ours; the toolkit converts and scales large pictures on its own
    // thread pool, whose synchronisation the thread sanitizer cannot see. The worker's tests run.
    GTEST_SKIP() << "single-threaded picture tests are not run under the thread sanitizer";
#endif
    GlobalImageFiles = &tree;
    cacheDir = dir.filePath("thumbCache");
  }
  void TearDown() override {
    GlobalImageFiles = nullptr;
  }
  QString picture(const QString& name, int w, int h, const char* format = "PNG", QColor color = Qt::red) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_TRUE(image.save(path, format));
    return path;
  }
  std::unique_ptr<TImageCache> cache() {
    auto c = std::make_unique<TImageCache>(nullptr);
    c->SetCacheDir(cacheDir);
    return c;
  }
  QTemporaryDir dir;
  TSarnImageFiles tree;
  QString cacheDir;
};

TEST_F(ImageCacheTest, ThumbnailCoversTheBoxWithOneSideExact) {
  struct Case {
    int w, h, boxW, boxH, tw, th;
    const char* format;
  } cases[] = {
      {400, 300, 96, 96, 128, 96, "PNG"},       {300, 400, 96, 96, 96, 128, "PNG"},
      {1300, 1000, 100, 100, 129, 100, "PNG"},  {400, 300, 96, 96, 128, 96, "JPEG"},
      {1300, 1000, 100, 100, 129, 100, "JPEG"}, {4000, 3000, 160, 120, 160, 120, "JPEG"},
  };
  auto c = cache();
  int n = 0;
  for (const Case& k : cases) {
    const QString file = picture(QString("p%1.%2").arg(++n).arg(k.format), k.w, k.h, k.format);
    TPicture* t = c->GetThumbnail(file, QSize(k.boxW, k.boxH));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(QSize(t->Width(), t->Height()), QSize(k.tw, k.th)) << file.toStdString();
    EXPECT_TRUE(QFile::exists(c->GetImageItem(file)->CacheFileName(0)));
    // The thumbnail keeps the picture's colour (reduced-scale decoding included).
    const QColor pixel = t->Graphic()->ToImage().pixelColor(k.tw / 2, k.th / 2);
    EXPECT_GT(pixel.red(), 200);
    EXPECT_LT(pixel.green(), 60);
  }
}

// A camera's picture (red) with the picture it embedded (green): the embedded one makes the thumbnail when it covers
// the thumbnail's size and has the picture's proportions; otherwise the picture itself is decoded. Either way the
// cache file is the same bitmap under the same name.
TEST_F(ImageCacheTest, TheEmbeddedPictureServesWhenItCoversTheThumbnail) {
  struct Case {
    QSize full, embedded, box, thumbnail;
    bool fromEmbedded;
  } cases[] = {
      {{800, 600}, {160, 120}, {160, 120}, {160, 120}, true},
      {{800, 600}, {160, 120}, {96, 96}, {128, 96}, true},
      {{800, 600}, {160, 120}, {160, 121}, {161, 121}, false}, // a pixel short
      {{800, 600}, {160, 120}, {200, 150}, {200, 150}, false},
      // A wide picture's, in its proportions, or framed in black bars to 4:3 (some cameras do), or off by a pixel.
      {{1600, 900}, {160, 90}, {160, 90}, {160, 90}, true},
      {{1600, 900}, {161, 90}, {160, 90}, {160, 90}, true},
      {{1600, 900}, {160, 91}, {160, 90}, {160, 90}, false},
      {{1600, 900}, {160, 120}, {160, 90}, {160, 90}, false},
  };
  auto c = cache();
  int n = 0;
  for (const Case& k : cases) {
    const QString name = dir.filePath(QString("IMG_%1.JPG").arg(++n));
    QImage full(k.full, QImage::Format_RGB32), embedded(k.embedded, QImage::Format_RGB32);
    full.fill(Qt::red);
    embedded.fill(Qt::green);
    TCameraJpeg how;
    how.thumbnail = embedded;
    how.bigEndian = n % 2 == 0;
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(CameraJpeg(full, how));
    f.close();
    TPicture* t = c->GetThumbnail(name, k.box);
    ASSERT_NE(t, nullptr) << n;
    EXPECT_EQ(QSize(t->Width(), t->Height()), k.thumbnail) << n;
    const QColor pixel = t->Graphic()->ToImage().pixelColor(k.thumbnail.width() / 2, k.thumbnail.height() / 2);
    EXPECT_EQ(pixel.green() > 200 && pixel.red() < 60, k.fromEmbedded) << n;
    const QString cacheFile = c->GetImageItem(name)->CacheFileName(0);
    EXPECT_EQ(QFileInfo(cacheFile).fileName(),
              ThumbnailCacheBase(cacheDir, name) + QString(".%1x%2.bmp").arg(k.box.width()).arg(k.box.height()));
    EXPECT_EQ(QImage(cacheFile, "BMP").size(), k.thumbnail) << n;
  }
}

TEST_F(ImageCacheTest, PictureOfTheThumbnailsSizeIsCopiedWithoutAFile) {
  auto c = cache();
  const QString file = picture("exact.png", 128, 96);
  TPicture* t = c->GetThumbnail(file, QSize(128, 96));
  EXPECT_EQ(QSize(t->Width(), t->Height()), QSize(128, 96));
  EXPECT_TRUE(QDir(cacheDir).entryList(QDir::Files).isEmpty());
  // Asked for as a file (for a report), the file is written.
  EXPECT_TRUE(QFile::exists(c->GetThumbnailFile(file, QSize(128, 96))));
}

// A thumbnail asked for only as a file (the report's pictures) is decoded at a reduced scale: the full picture is
// never loaded, nothing stays in memory, and the file covers the box.
TEST_F(ImageCacheTest, ThumbnailFileOfAJpegTakesTheReducedDecode) {
  auto c = cache();
  const QString file = picture("camera.jpg", 4000, 3000, "JPEG");
  const QString made = c->GetThumbnailFile(file, QSize(1200, 900));
  EXPECT_EQ(QImage(made).size(), QSize(1200, 900));
  EXPECT_EQ(c->GetImageItem(file)->ImageIfLoaded(), nullptr);
  EXPECT_EQ(c->GetImageItem(file)->ThumbnailIfLoaded(QSize(1200, 900)), nullptr);
}

// A reader that only passes a thumbnail file on gets what the file would hold, made in memory with no file written:
// an opaque picture as the file would give its pixels back, any other as the file's bytes; once the file is there,
// the file's own bytes.
TEST_F(ImageCacheTest, ThumbnailContentIsTheFilesWithoutWritingIt) {
  const struct {
    const char *name, *format;
    QSize full, box;
    bool opaque;
  } cases[] = {{"camera.jpg", "JPEG", {4000, 3000}, {1200, 900}, true},
               {"small.png", "PNG", {400, 300}, {128, 96}, true},
               {"own.png", "PNG", {400, 300}, {400, 300}, true},
               {"clear.png", "PNG", {400, 300}, {128, 96}, false}};
  for (const auto& k : cases) {
    QDir(cacheDir).removeRecursively();
    auto c = cache();
    const QString file = picture(k.name, k.full.width(), k.full.height(), k.format);
    if (!k.opaque) {
      QImage clear(k.full, QImage::Format_ARGB32);
      clear.fill(QColor(200, 40, 40, 100));
      ASSERT_TRUE(clear.save(file, k.format)) << k.name;
    }
    const TThumbnailContent made = c->GetThumbnailContent(file, k.box);
    EXPECT_TRUE(QDir(cacheDir).entryList(QDir::Files).isEmpty()) << k.name;
    QFile written(c->GetThumbnailFile(file, k.box));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << k.name;
    const QByteArray onDisk = written.readAll();
    ASSERT_FALSE(onDisk.isEmpty()) << k.name;
    EXPECT_EQ(made.image.isNull(), !k.opaque) << k.name;
    if (k.opaque) {
      EXPECT_EQ(made.image, DecodeBmp32(onDisk)) << k.name;
    } else {
      EXPECT_EQ(made.bytes, onDisk) << k.name;
    }
    const TThumbnailContent again = c->GetThumbnailContent(file, k.box);
    EXPECT_TRUE(again.image.isNull()) << k.name;
    EXPECT_EQ(again.bytes, onDisk) << k.name;
  }
}

// The report's pictures come from the bytes of the user's files: one cut short or with its picture data overwritten
// gives what the decoder makes of it at the thumbnail's size (a cut picture filled in below what is there, as the
// full decode does); one whose header names no size gives none. None of them takes the program down.
TEST_F(ImageCacheTest, DamagedJpegsGiveWhatTheDecoderMakesOfThem) {
  QImage red(800, 600, QImage::Format_RGB32);
  red.fill(Qt::red);
  const QByteArray good = CameraJpeg(red, TCameraJpeg{});
  const qsizetype frame = good.indexOf("\xFF\xC0");
  ASSERT_GT(frame, 0);
  QByteArray cut = good.left(good.size() / 2), overwritten = good, sizeless = good;
  overwritten.replace(good.size() / 2, 200, QByteArray(200, '\xAB'));
  sizeless[frame + 5] = sizeless[frame + 6] = 0; // no rows
  const struct {
    const char* name;
    QByteArray bytes;
    bool made;
  } cases[] = {{"cut.jpg", cut, true}, {"overwritten.jpg", overwritten, true}, {"sizeless.jpg", sizeless, false}};
  auto c = cache();
  for (const auto& k : cases) {
    const QString file = dir.filePath(k.name);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(k.bytes);
    f.close();
    const TThumbnailContent made = c->GetThumbnailContent(file, QSize(200, 150));
    EXPECT_TRUE(made.bytes.isEmpty()) << k.name;
    EXPECT_EQ(made.image.isNull(), !k.made) << k.name;
    if (k.made) {
      EXPECT_EQ(made.image.size(), QSize(200, 150)) << k.name;
      EXPECT_GT(made.image.pixelColor(5, 5).red(), 200) << k.name;
    }
  }
}

TEST_F(ImageCacheTest, CacheFilesSurviveARestartAndAreRemadeWhenOlder) {
  const QString file = picture("pics/a.png", 400, 300, "PNG", Qt::red);
  QString cacheFile;
  {
    auto c = cache();
    c->GetThumbnail(file, QSize(96, 96));
    cacheFile = c->GetImageItem(file)->CacheFileName(0);
  }
  EXPECT_EQ(QFileInfo(cacheFile).fileName(), ThumbnailCacheBase(cacheDir, file) + ".96x96.bmp");
  EXPECT_TRUE(QFileInfo(cacheFile).fileName().startsWith("%"));
  // A newer cache file is loaded: the picture's new content does not show.
  picture("pics/a.png", 400, 300, "PNG", Qt::blue);
  QFile f(cacheFile);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime);
  f.close();
  {
    auto c = cache();
    EXPECT_GT(c->GetThumbnail(file, QSize(96, 96))->Graphic()->ToImage().pixelColor(5, 5).red(), 200);
  }
  // An older one is made again from the picture.
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime);
  f.close();
  {
    auto c = cache();
    EXPECT_GT(c->GetThumbnail(file, QSize(96, 96))->Graphic()->ToImage().pixelColor(5, 5).blue(), 200);
  }
}

TEST_F(ImageCacheTest, CacheFileNames) {
  EXPECT_EQ(ThumbnailCacheBase("/c", "C:\\pics\\a.jpg"), "C$%pics%a.jpg");
  EXPECT_EQ(ThumbnailCacheBase("/c", "/home/u/a:b.jpg"), "%home%u%a$b.jpg");
  const QString dir100(100, 'd');
  const QString path = "/home/" + QString(60, 'x') + '/' + QString(60, 'y') + '/' + QString(30, 'z') + "/picture.jpg";
  const QString base = ThumbnailCacheBase(dir100, path);
  EXPECT_LE(dir100.length() + base.length(), 221);
  EXPECT_TRUE(base.endsWith("%picture.jpg")) << base.toStdString();
  // Two pictures of one name in different folders never share a cache file.
  EXPECT_NE(ThumbnailCacheBase("/c", "/a/p.jpg"), ThumbnailCacheBase("/c", "/b/p.jpg"));
  // A path too long even without its folders keeps its end.
  const QString flat = "/" + QString(300, 'f') + ".jpg";
  EXPECT_EQ(ThumbnailCacheBase(dir100, flat), QString(117, 'f') + ".jpg");
}

TEST_F(ImageCacheTest, FiftyFirstPictureFreesTheOldestFullPictureButNotItsThumbnails) {
  auto c = cache();
  const QString first = picture("first.png", 40, 30);
  c->GetThumbnail(first, QSize(20, 20));
  TImageItem* oldest = c->GetImageItem(first);
  for (int i = 1; i < 50; ++i)
    c->GetImage(dir.filePath("other" + QString::number(i)));
  EXPECT_NE(oldest->ImageIfLoaded(), nullptr);
  c->GetImage(dir.filePath("other50"));
  EXPECT_EQ(oldest->ImageIfLoaded(), nullptr);
  EXPECT_NE(oldest->ThumbnailIfLoaded(QSize(20, 20)), nullptr);
}

// However many pictures a list shows, the cache holds the thumbnails of the most recently used ones only: one more
// than the batch frees the oldest items' thumbnails (their files stay), one fewer frees none.
TEST_F(ImageCacheTest, ThumbnailsInMemoryAreBoundedByTheMostRecentlyUsed) {
  const QString shown = picture("shown.png", 8, 6);
  const int batch = TImageCache::kThumbnailsKept + TImageCache::kThumbnailsKept / 4;
  for (int more : {-1, 0}) {
    auto c = cache();
    std::vector<TImageItem*> items;
    for (int i = 0; i < batch + more; ++i) {
      const QString name = shown + QString::number(i) + ".png";
      if (!QFileInfo::exists(name)) {
        ASSERT_TRUE(QFile::copy(shown, name));
      }
      ASSERT_NE(c->GetThumbnail(name, QSize(4, 3)), nullptr);
      items.push_back(c->GetImageItem(name));
    }
    const bool trimmed = more == 0;
    EXPECT_EQ(items.front()->ThumbnailIfLoaded(QSize(4, 3)) == nullptr, trimmed) << more;
    EXPECT_NE(items.back()->ThumbnailIfLoaded(QSize(4, 3)), nullptr) << more;
    int held = 0;
    for (TImageItem* ii : items)
      held += ii->ThumbnailIfLoaded(QSize(4, 3)) != nullptr;
    EXPECT_EQ(held, trimmed ? TImageCache::kThumbnailsKept : batch + more) << more;
    // A thumbnail given back is made again from its file.
    EXPECT_NE(c->GetThumbnail(items.front()->realFilename(), QSize(4, 3)), nullptr);
  }
}

// A picture is found by its file name without regard to case; a name that differs in one character is another.
TEST_F(ImageCacheTest, PicturesAreFoundByFileNameWithoutRegardToCase) {
  auto c = cache();
  const QString a = dir.filePath("Pics/a.png");
  TImageItem* item = c->GetImageItem(a);
  for (const QString& other : {dir.filePath("Pics/b.png"), dir.filePath("Pics/a.pn"), dir.filePath("Pics/a.png ")})
    EXPECT_NE(c->GetImageItem(other), item) << other.toStdString();
  EXPECT_EQ(c->GetImageItem(dir.filePath("PICS/A.PNG")), item);
  EXPECT_EQ(item->realFilename(), a);
}

TEST_F(ImageCacheTest, LimitsMissingFilesAndTheContainer) {
  auto c = cache();
  c->SetMaxImageWidth(200);
  c->SetMaxImageHeight(100);
  TPicture* big = c->GetImage(picture("big.png", 400, 400));
  EXPECT_EQ(QSize(big->Width(), big->Height()), QSize(100, 100));

  TPicture notFound;
  TBitmap nf(8, 4);
  notFound.SetGraphic(&nf);
  c->SetNotFoundImage(&notFound);
  TPicture* t = c->GetThumbnail(dir.filePath("nowhere.png"), QSize(16, 16));
  EXPECT_EQ(QSize(t->Width(), t->Height()), QSize(32, 16));

  QImage packed(60, 30, QImage::Format_RGB32);
  packed.fill(Qt::green);
  packed.save(dir.filePath("packed.png"));
  TQVNWriter w(dir.filePath("content.qvn"));
  w.AddEntry("pics\\packed.png", ReadFileBytes(dir.filePath("packed.png"), 1 << 20), EncodeDate(2022, 1, 1));
  w.Finish();
  QFile::remove(dir.filePath("packed.png"));
  tree.AddFile(dir.filePath("content.qvn"), true);
  TPicture* fromContainer = c->GetThumbnail("pics\\packed.png", QSize(20, 20));
  EXPECT_EQ(QSize(fromContainer->Width(), fromContainer->Height()), QSize(40, 20));
  EXPECT_TRUE(QFile::exists(cacheDir + "/pics%packed.png.20x20.bmp"));

  EXPECT_THROW(c->SetCacheDir(dir.filePath("big.png/sub")), EImageCache);
}

TEST_F(ImageCacheTest, FreeingResourcesWalksFromTheOldestItem) {
  auto c = cache();
  const QString a = picture("a.png", 40, 30), b = picture("b.png", 40, 30), d = picture("d.png", 40, 30);
  for (const QString& f : {a, b})
    for (int s = 10; s < 16; ++s)
      c->GetThumbnail(f, QSize(s, s));
  c->GetImageItem(b); // a is the oldest now
  TImageItem* newest = c->GetImageItem(d);
  // a: its picture and 6 thumbnails (7), then b: its picture and 2 thumbnails.
  EXPECT_EQ(newest->FreeResources(), 10);
  EXPECT_EQ(c->GetImageItem(a)->ThumbnailIfLoaded(QSize(15, 15)), nullptr);
  EXPECT_NE(c->GetImageItem(b)->ThumbnailIfLoaded(QSize(15, 15)), nullptr);
}

TEST_F(ImageCacheTest, ClearingTheCacheAndAFolder) {
  auto c = cache();
  const QString a = picture("one/a.png", 40, 30), b = picture("two/b.png", 40, 30);
  c->GetThumbnail(a, QSize(20, 20));
  c->GetThumbnail(b, QSize(20, 20));
  EXPECT_EQ(QDir(cacheDir).entryList(QDir::Files).size(), 2);
  c->ClearCacheFolder(dir.filePath("one"));
  EXPECT_EQ(QDir(cacheDir).entryList(QDir::Files).size(), 1);
  c->ClearCache();
  EXPECT_TRUE(QDir(cacheDir).entryList(QDir::Files).isEmpty());
  EXPECT_NE(c->GetThumbnail(b, QSize(20, 20)), nullptr);
  EXPECT_EQ(c->ImageForFolder(dir.filePath("two")), c->GetImageItem(b));
  EXPECT_NE(c->GetFolderPreview(dir.filePath("one"), QSize(20, 20)), nullptr); // found on disk
  EXPECT_EQ(c->ImageForFolder(dir.filePath("none")), nullptr);
}

TEST_F(ImageCacheTest, NoThumbnailWithoutPixels) {
  auto c = cache();
  QDir().mkpath(dir.filePath("empty"));
  EXPECT_EQ(c->GetFolderPreview(dir.filePath("empty"), QSize(20, 20)), nullptr) << "an empty folder has no preview";
  // A box of no pixels gives no thumbnail and writes no cache file, for a JPEG and for any other picture.
  for (const char* format : {"PNG", "JPEG"}) {
    const QString file = picture(QStringLiteral("p/a.") + format, 40, 30, format);
    EXPECT_EQ(c->GetThumbnail(file, QSize(0, 0)), nullptr) << format;
    EXPECT_NE(c->GetThumbnail(file, QSize(1, 1)), nullptr) << format;
  }
  EXPECT_EQ(c->GetFolderPreview(dir.filePath("p"), QSize(0, 0)), nullptr);
  EXPECT_EQ(QDir(cacheDir).entryList({"*.0x0.bmp"}, QDir::Files).size(), 0);
}

// A picture far out of its box's proportions would need a thumbnail as long as the proportions demand to cover the
// box: up to 8192 pixels it has one (1 x 136 in 60 x 40: 60 x 8159, the proportions being a 32-bit float), beyond
// it none (1 x 137: 60 x 8219).
TEST_F(ImageCacheTest, NoThumbnailLongerThanTheBound) {
  auto c = cache();
  for (const char* format : {"PNG", "JPEG"}) {
    const QString inside = picture(QStringLiteral("thin136.") + format, 1, 136, format);
    const QString beyond = picture(QStringLiteral("thin137.") + format, 1, 137, format);
    TPicture* t = c->GetThumbnail(inside, QSize(60, 40));
    ASSERT_NE(t, nullptr) << format;
    EXPECT_EQ(QSize(t->Width(), t->Height()), QSize(60, 8159)) << format;
    EXPECT_EQ(c->GetThumbnail(beyond, QSize(60, 40)), nullptr) << format;
  }
}

} // namespace
