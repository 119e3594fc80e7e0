/*
 * An icon keeps one premultiplied image. Loading picks the largest frame of an icon file, saving
 * encodes that one image as an icon, and assignment takes any graphic's ToImage.
 */
#include "platform/ui/graphics/Icon.h"

#include "platform/rtl/Streams.h"

#include <QBuffer>
#include <QImageReader>

// The size comes only from the loaded picture, so every call raises.
void TIcon::SetSize(int, int) { throw EInvalidGraphicOperation("Cannot change the size of an icon"); }

void TIcon::LoadFromBytes(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "ICO");
  QImage largest;
  // At most 64 frames are looked at. A frame that fails to decode is skipped, and one that cannot
  // be reached ends the scan.
  for (int i = 0; i < reader.imageCount() && i < 64; ++i) {
    if (!reader.jumpToImage(i)) break;
    QImage image = reader.read();
    if (image.isNull()) continue;
    // The larger area wins, and on a tie the earlier frame stays. The null start has area 0, so
    // the first decoded frame always replaces it.
    if (image.width() * image.height() > largest.width() * largest.height()) largest = image;
  }
  if (largest.isNull()) throw EInvalidGraphic("Icon image is not valid");
  fImage = largest.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  Changed();
}

void TIcon::SaveToStream(TStream& stream) const {
  if (fImage.isNull()) throw EInvalidGraphicOperation("Cannot save an empty icon");
  const QByteArray bytes = EncodePicture(fImage, "ICO");
  stream.WriteBuffer(bytes.constData(), bytes.size());
}

void TIcon::AssignGraphic(const TGraphic& source) {
  fImage = source.ToImage(); // of an icon, its picture itself
  Changed();
}

