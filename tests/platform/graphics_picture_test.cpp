/*
 * Tests of picture loading and saving. The kind of a picture is taken from its bytes, not from the
 * file name. Bitmaps round-trip through files and streams; a PNG keeps its alpha plane; a JPEG
 * decodes at a chosen scale and saves its own bytes; GIF and icon data load. Bad data raises and
 * leaves the picture as it was, and the Transparent flag survives copies between every kind.
 * Pattern gives each pixel a colour from its coordinates, so a round trip can be compared pixel by
 * pixel.
 */
#include "platform/rtl/Streams.h"
#include "platform/ui/graphics/Icon.h"
#include "platform/ui/graphics/JpegImage.h"
#include "platform/ui/graphics/Picture.h"
#include "platform/ui/graphics/PngImage.h"
#include "tests/platform/graphics_helper.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// For example, pixel (2, 1) gets red 80, green 60 and blue 60, all opaque.
QImage Pattern(int w, int h, QImage::Format format) {
  QImage image(w, h, format);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixelColor(x, y, QColor(x * 40 % 256, y * 60 % 256, (x + y) * 20 % 256, 255));
  return image;
}

// A one-pixel GIF held as bytes, used below wherever a small picture that loads is needed.
const QByteArray kGif1x1 = QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c000000000100010000020144003b");

} // namespace

TEST(Pictures, KindIsTakenFromTheContent) {
  const struct {
    QByteArray head;
    TPictureKind kind;
  } cases[] = {
      {"BM\x36\x00", pkBitmap},
      {QByteArray::fromHex("ffd8ffe0"), pkJPEG},
      {QByteArray::fromHex("89504e470d0a1a0a"), pkPNG},
      {"GIF87a", pkGIF},
      {kGif1x1, pkGIF},
      {QByteArray::fromHex("00000100"), pkIcon},
      {"<svg", pkUnknown},
      {"", pkUnknown},
  };
  // Each head is checked against its expected kind; an empty head and SVG text give pkUnknown.
  for (const auto& c : cases) EXPECT_EQ(SniffPicture(c.head), c.kind) << c.head.toHex().toStdString();
}

TEST(Pictures, BitmapRoundTripThroughAFileWithAnotherName) {
  EnsureGuiApplication();
  QTemporaryDir dir;
  TBitmap original;
  original.SetImage(Pattern(7, 5, QImage::Format_RGB888));
  ASSERT_EQ(original.PixelFormat(), pf24bit);
  // The .jpg ending is ignored on load; the bitmap bytes written decide the kind.
  const QString file = dir.filePath("picture.jpg"); // the name says JPEG; the content decides
  original.SaveToFile(file);

  TPicture picture;
  int changes = 0;
  picture.OnChange = [&](TObject*) { ++changes; };
  picture.LoadFromFile(file);
  auto* loaded = dynamic_cast<TBitmap*>(picture.Graphic());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->PixelFormat(), pf24bit);
  ASSERT_EQ(QSize(loaded->Width(), loaded->Height()), QSize(7, 5));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) ASSERT_EQ(loaded->Canvas()->Pixel(x, y), original.Canvas()->Pixel(x, y));
  // Loading notifies once. Drawing on the picture's bitmap then notifies the picture a second
  // time.
  EXPECT_EQ(changes, 1);
  loaded->Canvas()->SetPixel(0, 0, clRed); // drawing on the picture's bitmap tells the picture
  EXPECT_EQ(changes, 2);
}

TEST(Pictures, ThirtyTwoBitBitmapsKeepTheirDepth) {
  EnsureGuiApplication();
  TBitmap original;
  original.SetImage(Pattern(5, 3, QImage::Format_RGB32));
  ASSERT_EQ(original.PixelFormat(), pf32bit);
  TMemoryStream stream;
  original.SaveToStream(stream);
  stream.SetPosition(0);
  TBitmap loaded;
  loaded.LoadFromStream(stream);
  EXPECT_EQ(loaded.PixelFormat(), pf32bit);
  // The loaded image is converted first, so only the pixels and size have to match, not the QImage
  // format.
  EXPECT_EQ(loaded.Image().convertToFormat(QImage::Format_RGB32), original.Image());
}

TEST(Pictures, PngKeepsItsAlphaInASeparatePlane) {
  EnsureGuiApplication();
  QImage source(3, 2, QImage::Format_ARGB32);
  source.fill(qRgba(255, 0, 0, 255));
  source.setPixel(1, 0, qRgba(0, 0, 255, 64));
  TMemoryStream stream(EncodePicture(source, "PNG"));
  TPicture picture;
  picture.LoadFromStream(stream);
  auto* png = dynamic_cast<TPngImage*>(picture.Graphic());
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->Header().ColorType, COLOR_RGBALPHA);
  EXPECT_EQ(png->Header().BitDepth, 8);
  const uint8_t* row = png->Scanline(0);
  // PNG rows are stored in blue, green, red order, three bytes per pixel: pixel 0's red is at
  // index 2 and pixel 1 starts at index 3.
  EXPECT_EQ(row[2], 255);     // red of pixel 0 (blue, green, red order)
  EXPECT_EQ(row[3 + 0], 255); // blue of pixel 1
  // The alpha plane holds one byte per pixel, apart from the colour rows.
  EXPECT_EQ(png->AlphaScanline(0)[1], 64);
  EXPECT_EQ(png->AlphaScanline(0)[0], 255);

  // Growing keeps the existing pixels and fills the new area with alpha 0.
  png->Resize(4, 3);
  EXPECT_EQ(png->Scanline(0)[2], 255);
  EXPECT_EQ(png->AlphaScanline(2)[3], 0); // new area is transparent

  TPngImage opaque;
  opaque.CreateBlank(COLOR_RGB, 8, 2, 2);
  // An RGB image has no alpha plane. The palette colour type is refused by CreateBlank.
  EXPECT_EQ(opaque.AlphaScanline(0), nullptr);
  EXPECT_THROW(opaque.CreateBlank(COLOR_PALETTE, 8, 2, 2), EInvalidGraphicOperation);

  TBitmap converted; // a PNG drawn into a premultiplied bitmap
  converted.Assign(png);
  EXPECT_EQ(converted.PixelFormat(), pf32bit);
  EXPECT_EQ(converted.AlphaFormat(), afPremultiplied);
}

TEST(Pictures, JpegDecodesAtTheChosenScale) {
  EnsureGuiApplication();
  TMemoryStream stream(EncodePicture(Pattern(64, 48, QImage::Format_RGB32), "JPEG", 90));
  TPicture picture;
  picture.LoadFromStream(stream);
  auto* jpeg = dynamic_cast<TJPEGImage*>(picture.Graphic());
  ASSERT_NE(jpeg, nullptr);
  EXPECT_EQ(QSize(jpeg->Width(), jpeg->Height()), QSize(64, 48));
  // A quarter scale divides both sides by 4: 64 × 48 becomes 16 × 12.
  jpeg->SetScale(jsQuarter);
  EXPECT_EQ(QSize(jpeg->Width(), jpeg->Height()), QSize(16, 12));
  TMemoryStream saved;
  jpeg->SaveToStream(saved); // the file's own bytes
  // Saving writes the bytes that were loaded, whatever the decoding scale.
  EXPECT_EQ(saved.Data(), stream.Data());
  // Bitmap() replaces the JPEG with a bitmap at the scale the JPEG was shown at.
  picture.Bitmap(); // the picture as a bitmap keeps what it shows
  ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
  EXPECT_EQ(QSize(picture.Width(), picture.Height()), QSize(16, 12));
}

TEST(Pictures, GifAndIconLoad) {
  EnsureGuiApplication();
  TMemoryStream gif(kGif1x1);
  TPicture picture;
  picture.LoadFromStream(gif);
  EXPECT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Width(), 1);

  TIcon icon;
  // The icon is built from the GIF's bitmap, then saved and reloaded; the sniffing has to pick the
  // icon kind.
  icon.Assign(picture.Graphic());
  TMemoryStream ico;
  icon.SaveToStream(ico);
  ico.SetPosition(0);
  picture.LoadFromStream(ico);
  EXPECT_NE(dynamic_cast<TIcon*>(picture.Graphic()), nullptr);
}

TEST(Pictures, BadPicturesRaiseAndLeaveThePictureAsItWas) {
  EnsureGuiApplication();
  TPicture picture;
  TMemoryStream gif(kGif1x1);
  // The picture holds the 1-pixel GIF, so after each failed load its width must still be 1.
  picture.LoadFromStream(gif);
  const struct {
    QByteArray bytes;
  } cases[] = {{"BM this is no bitmap"}, {QByteArray::fromHex("89504e470d0a1a0a0000")}, {"plain text"}, {""},
               {QByteArray::fromHex("ffd8ffe000104a46")}};
  for (const auto& c : cases) {
    TMemoryStream stream(c.bytes);
    EXPECT_THROW(picture.LoadFromStream(stream), EInvalidGraphic) << c.bytes.toHex().toStdString();
    EXPECT_EQ(picture.Width(), 1);
  }
  // A missing file raises the open error, not EInvalidGraphic.
  EXPECT_THROW(picture.LoadFromFile("/nonexistent/picture.png"), EFOpenError);
}

TEST(Pictures, CopiesOfEveryKindKeepTheTransparentFlag) {
  EnsureGuiApplication();
  // The flag passes down a chain of copies, bitmap to PNG to icon to JPEG, and then into the
  // picture's own clone.
  TBitmap bitmap;
  bitmap.SetImage(Pattern(4, 4, QImage::Format_RGB32));
  bitmap.SetTransparent(true);
  TPngImage png;
  png.Assign(&bitmap);
  TIcon icon;
  icon.Assign(&png);
  TJPEGImage jpeg;
  jpeg.Assign(&icon);
  TPicture picture;
  picture.SetGraphic(&jpeg); // a clone
  for (const TGraphic* graphic : {static_cast<const TGraphic*>(&png), static_cast<const TGraphic*>(&icon),
                                  static_cast<const TGraphic*>(&jpeg), static_cast<const TGraphic*>(picture.Graphic())})
    EXPECT_TRUE(graphic->Transparent());
}
