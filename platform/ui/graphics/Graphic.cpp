/*
 * Holds the shared parts of every picture kind: its Transparent flag, copying between graphics,
 * and file plumbing. It also gives helpers that read bounded stream bytes, decode and encode
 * through the toolkit's image readers and writers, and copy raw pixels into a new size. Loading
 * from a file or stream funnels into the kind's LoadFromBytes. Saving runs SaveToStream into an
 * atomic file stream and commits it only after the stream has been written.
 */
#include "platform/ui/graphics/Graphic.h"

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Streams.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cstring>

namespace {
// 256 MiB, the most bytes a picture read from a stream may have.
constexpr int64_t kMaxPictureBytes = 256LL * 1024 * 1024;
}

void TGraphic::SetTransparent(bool value) {
  // Changed fires only on a real change of the flag.
  if (fTransparent == value) return;
  fTransparent = value;
  Changed();
}

void TGraphic::Assign(TPersistent* Source) {
  if (const auto* graphic = dynamic_cast<const TGraphic*>(Source)) {
    // Any TGraphic is taken over through CopyGraphic, whatever its kind; assigning a graphic to
    // itself does nothing.
    if (graphic != this) CopyGraphic(*graphic);
    return;
  }
  TPersistent::Assign(Source);
}

void TGraphic::LoadFromStream(TStream& stream) {
  LoadFromBytes(ReadPictureBytes(stream));
}

void TGraphic::LoadFromFile(const QString& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TGraphic::SaveToFile(const QString& fileName) const {
  // Straight into the file: a large picture is not copied through memory once more on its way.
  TAtomicFileStream file(fileName);
  SaveToStream(file);
  // If SaveToStream throws, Commit is never reached.
  file.Commit();
}

QByteArray ReadPictureBytes(TStream& stream) {
  // The bytes still to read; a count over the bound fails at once, before anything is read.
  const int64_t left = stream.Size() - stream.Position();
  if (left > kMaxPictureBytes) throw EInvalidGraphic("Picture is too large");
  return stream.ReadAll(kMaxPictureBytes); // also when the stream's size was wrong
}

QImage DecodePicture(const QByteArray& bytes, const char* format, const QString& errorText) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  reader.setAutoTransform(true); // upright, as a camera's orientation says
  QImage image = reader.read();
  // A null image means the reader failed, and the caller's errorText becomes the message.
  if (image.isNull()) throw EInvalidGraphic(errorText);
  return image;
}

QByteArray EncodePicture(const QImage& image, const char* format, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  // The default of -1 leaves the writer's own quality.
  writer.setQuality(quality);
  if (!writer.write(image)) throw EInvalidGraphicOperation("Cannot write the picture: " + writer.errorString());
  return bytes;
}

QImage ResizedImage(const QImage& image, int width, int height, QImage::Format format) {
  QImage sized(width, height, format);
  if (sized.isNull()) throw EOutOfResources("Out of system resources");
  // Zeroed first, so any area beyond the source picture stays zero.
  sized.fill(0);
  if (!image.isNull()) {
    // Bytes copied per row are the narrower width times the new format's bits per pixel, rounded
    // up to whole bytes: 10 pixels at 1 bit give (10+7)/8 = 2. Rows are copied as raw bytes, so
    // this relies on image having the depth of format.
    const size_t rowBytes = (size_t(std::min(width, image.width())) * size_t(sized.depth()) + 7) / 8;
    // Only rows that both pictures have are copied, and the rest stay zero.
    for (int y = 0; y < std::min(height, image.height()); ++y)
      memcpy(sized.scanLine(y), image.constScanLine(y), rowBytes);
  }
  return sized;
}
