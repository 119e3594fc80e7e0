// Camera and phone pictures stand upright as the camera was held: each of the eight Exif orientations, for the full
// picture the viewer shows and for the thumbnails of the lists and the report, made from the decoded picture or from
// the small picture the camera embedded.
#include "foundation/files/SarnImageFiles.h"
#include "foundation/imagecache/ImageCache.h"
#include "foundation/imagecache/ShrinkImage.h"
#include "platform/ui/graphics/Picture.h"
#include "tools/camerajpeg/CameraJpeg.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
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
  QString CameraFile(const TOrientation& o, QSize Embedded, const QImage& Picture = Upright(kFull, Qt::white)) {
    TCameraJpeg how;
    how.orientation = o.Exif;
    how.quality = 95;
    if (!Embedded.isEmpty()) how.thumbnail = o.Stored(Upright(Embedded, Qt::yellow));
    const QString path =
        dir.filePath(QStringLiteral("IMG_%1_%2_%3.JPG").arg(o.Exif).arg(Embedded.width()).arg(Picture.width()));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(CameraJpeg(o.Stored(Picture), how));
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

// The report's picture is decoded at the smallest of the decoder's reductions (M/8 of each side) that covers it and
// averaged down to its size as the rows come, then turned upright: pixel for pixel the picture that the reduction
// turned upright first and averaged after gives, for every way the camera was held, and on either side of the
// sizes where the reduction changes.
TEST_F(PictureOrientation, TheReportsPictureIsTheReducedDecodeUprightAndAveraged) {
  // Fine detail that any shift of the averaged boxes would show.
  QImage upright = Upright(QSize(800, 600), Qt::white);
  {
    QPainter p(&upright);
    QLinearGradient shade(0, 0, 800, 600);
    shade.setColorAt(0, QColor(250, 40, 10, 128));
    shade.setColorAt(1, QColor(10, 90, 250, 128));
    p.fillRect(upright.rect(), shade);
    p.setPen(Qt::black);
    for (int x = 3; x < 800; x += 7)
      p.drawLine(x, 0, x + 37, 600);
  }
  const struct {
    QSize box, size;
    int eighths;
  } cases[] = {
      {{100, 75}, {100, 75}, 1},   {{101, 76}, {101, 76}, 2},   // 1/8 gives 100 x 75 exactly
      {{300, 225}, {300, 225}, 3}, {{301, 226}, {301, 226}, 4}, // 3/8 gives 300 x 225 exactly
      {{560, 420}, {560, 420}, 6},
  };
  for (const TOrientation& o : kOrientations) {
    const QString file = CameraFile(o, {}, upright);
    for (const auto& k : cases) {
      SCOPED_TRACE(QStringLiteral("%1, %2 x %3").arg(o.How).arg(k.box.width()).arg(k.box.height()).toStdString());
      const TThumbnailContent made = cache.GetThumbnailContent(file, k.box);
      ASSERT_EQ(made.image.size(), k.size);
      QImageReader reader(file);
      reader.setAutoTransform(true);
      const QSize stored = reader.size();
      reader.setScaledSize(QSize((stored.width() * k.eighths + 7) / 8, (stored.height() * k.eighths + 7) / 8));
      EXPECT_TRUE(made.image == ShrinkImage(reader.read(), k.size));
    }
  }
}

} // namespace
