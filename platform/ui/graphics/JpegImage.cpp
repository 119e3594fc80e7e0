#include "platform/ui/graphics/JpegImage.h"

#include "platform/rtl/Streams.h"

#include <QBuffer>
#include <QImageReader>

namespace {
constexpr int kJpegQuality = 90; // of a picture compressed from another kind
}

int TJPEGImage::Width() const { return fData.isEmpty() ? 0 : Bitmap()->Width(); }

int TJPEGImage::Height() const { return fData.isEmpty() ? 0 : Bitmap()->Height(); }

void TJPEGImage::SetSize(int, int) { throw EInvalidGraphicOperation("Cannot change the size of a JPEG image"); }

void TJPEGImage::SetScale(TJPEGScale value) {
  if (value == fScale) return;
  std::lock_guard lock(fDecodeLock);
  fScale = value;
  if (!fData.isEmpty()) fBitmap.reset();
  Changed();
}

TBitmap* TJPEGImage::Bitmap() const {
  std::lock_guard lock(fDecodeLock);
  if (fBitmap) return fBitmap.get();
  fBitmap = std::make_unique<TBitmap>();
  if (fData.isEmpty()) return fBitmap.get();
  QBuffer buffer;
  buffer.setData(fData);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "JPEG");
  // Upright, as the camera was held (its Exif orientation).
  reader.setAutoTransform(true);
  const QSize full = reader.size();
  const int divisor = 1 << int(fScale);
  // The decoder scales by 1/2, 1/4 and 1/8 while it decodes (in the stored pixels' orientation, before turning).
  if (divisor > 1 && full.isValid())
    reader.setScaledSize(QSize((full.width() + divisor - 1) / divisor, (full.height() + divisor - 1) / divisor));
  QImage image = reader.read();
  if (image.isNull()) throw EInvalidGraphic("JPEG error: " + reader.errorString());
  fBitmap->SetImage(image.convertToFormat(QImage::Format_RGB32));
  return fBitmap.get();
}

void TJPEGImage::LoadFromBytes(const QByteArray& bytes) {
  std::lock_guard lock(fDecodeLock);
  const QByteArray old = fData;
  fData = bytes;
  fBitmap.reset();
  try {
    Bitmap(); // a bad file fails here, as it fails to load
  } catch (...) {
    fData = old;
    fBitmap.reset();
    throw;
  }
  Changed();
}

void TJPEGImage::SaveToStream(TStream& stream) const {
  std::lock_guard lock(fDecodeLock);
  if (fData.isEmpty()) throw EInvalidGraphicOperation("Cannot save an empty JPEG image");
  stream.WriteBuffer(fData.constData(), fData.size());
}

QImage TJPEGImage::ToImage() const { return Bitmap()->ToImage(); }

void TJPEGImage::AssignGraphic(const TGraphic& source) {
  std::lock_guard lock(fDecodeLock);
  if (const auto* jpeg = dynamic_cast<const TJPEGImage*>(&source)) {
    std::lock_guard other(jpeg->fDecodeLock);
    fData = jpeg->fData;
    fScale = jpeg->fScale;
    fBitmap.reset();
  } else {
    // Compressed from the other picture (what saving a picture as JPEG does).
    const QImage image = source.ToImage();
    fData = image.isNull() ? QByteArray() : EncodePicture(image.convertToFormat(QImage::Format_RGB32), "JPEG", kJpegQuality);
    fBitmap.reset();
  }
  Changed();
}

