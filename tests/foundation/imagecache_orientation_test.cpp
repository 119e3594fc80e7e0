// Camera and phone pictures stand upright as the camera was held: each of the eight Exif orientations, for the full
// picture the viewer shows and for the thumbnails of the lists and the report, made from the decoded picture or from
// the small picture the camera embedded.
#include "foundation/files/SarnImageFiles.h"
#include "foundation/imagecache/ImageCache.h"
#include "platform/ui/graphics/Picture.h"
#include "tools/camerajpeg/CameraJpeg.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTransform>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The picture as the camera saw it, wider than high: red, green / blue, Corner.
QImage Upright(QSize Size, QColor Corner) {
  QImage image(Size, QImage::Format_RGB32);
  const int w = Size.width() / 2, h = Size.height() / 2;
  QPainter p(&image);
  p.fillRect(0, 0, w, h, Qt::red);
  p.fillRect(w, 0, Size.width() - w, h, Qt::green);
  p.fillRect(0, h, w, Size.height() - h, Qt::blue);
  p.fillRect(w, h, Size.width() - w, Size.height() - h, Corner);
  return image;
}

// The colour names of the four quarters of a picture, read clockwise from its top left.
QString Quarters(const QImage& Image) {
  const auto name = [](QColor c) {
    const bool r = c.red() > 128, g = c.green() > 128, b = c.blue() > 128;
    return r && g && b ? "white" : r && g ? "yellow" : r ? "red" : g ? "green" : b ? "blue" : "black";
  };
  const int w = Image.width(), h = Image.height();
  return QStringList{name(Image.pixelColor(w / 4, h / 4)), name(Image.pixelColor(3 * w / 4, h / 4)),
                     name(Image.pixelColor(3 * w / 4, 3 * h / 4)), name(Image.pixelColor(w / 4, 3 * h / 4))}
      .join(' ');
}

QImage Mirrored(const QImage& i) {
  return i.mirrored(true, false);
}
QImage Flipped(const QImage& i) {
  return i.mirrored(false, true);
}
QImage Turned(const QImage& i, int Degrees) {
  return i.transformed(QTransform().rotate(Degrees));
}

// How a camera held each way stores the upright picture's pixels.
struct TOrientation {
  int Exif;
  const char* How;
  std::function<QImage(const QImage&)> Stored;
};
const TOrientation kOrientations[] = {
    {1, "upright", [](const QImage& u) { return u; }},
    {2, "mirrored", [](const QImage& u) { return Mirrored(u); }},
    {3, "upside down", [](const QImage& u) { return Turned(u, 180); }},
    {4, "flipped", [](const QImage& u) { return Flipped(u); }},
    {5, "turned left and flipped", [](const QImage& u) { return Flipped(Turned(u, -90)); }},
    {6, "turned left", [](const QImage& u) { return Turned(u, -90); }},
    {7, "turned left and mirrored", [](const QImage& u) { return Mirrored(Turned(u, -90)); }},
    {8, "turned right", [](const QImage& u) { return Turned(u, 90); }},
};

class PictureOrientation : public ::testing::Test {
protected:
  void SetUp() override {
    GlobalImageFiles = &tree;
    cache.SetCacheDir(dir.filePath("thumbCache"));
  }
  void TearDown() override { GlobalImageFiles = nullptr; }
  // A camera's file of the upright picture held that way; with an embedded picture (whose last quarter is yellow,
  // so that it shows which made the thumbnail) when Embedded is not empty.
  QString CameraFile(const TOrientation& o, QSize Embedded) {
    TCameraJpeg how;
    how.orientation = o.Exif;
    how.quality = 95;
    if (!Embedded.isEmpty()) how.thumbnail = o.Stored(Upright(Embedded, Qt::yellow));
    const QString path = dir.filePath(QStringLiteral("IMG_%1_%2.JPG").arg(o.Exif).arg(Embedded.width()));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(CameraJpeg(o.Stored(Upright(kFull, Qt::white)), how));
    return path;
  }
  static constexpr QSize kFull{240, 160};
  QTemporaryDir dir;
  TSarnImageFiles tree;
  TImageCache cache{nullptr};
};

TEST_F(PictureOrientation, EveryWayACameraWasHeldShowsUpright) {
  const QString upright = QStringLiteral("red green white blue");
  for (const TOrientation& o : kOrientations) {
    SCOPED_TRACE(o.How);
    // The full picture, as the viewer shows it.
    const QString plain = CameraFile(o, {});
    const QImage full = cache.GetImage(plain)->Graphic()->ToImage();
    EXPECT_EQ(full.size(), kFull);
    EXPECT_EQ(Quarters(full), upright);
    // A thumbnail decoded from the picture, one made only as a file (the report's), and one from the embedded
    // picture: all of the upright picture's size and upright.
    const QImage decoded = cache.GetThumbnail(plain, QSize(60, 40))->Graphic()->ToImage();
    EXPECT_EQ(decoded.size(), QSize(60, 40));
    EXPECT_EQ(Quarters(decoded), upright);
    const QImage file(cache.GetThumbnailFile(plain, QSize(90, 60)));
    EXPECT_EQ(file.size(), QSize(90, 60));
    EXPECT_EQ(Quarters(file), upright);
    const QString embedded = CameraFile(o, QSize(60, 40));
    const QImage small = cache.GetThumbnail(embedded, QSize(60, 40))->Graphic()->ToImage();
    EXPECT_EQ(small.size(), QSize(60, 40));
    EXPECT_EQ(Quarters(small), QStringLiteral("red green yellow blue"));
  }
}

} // namespace
