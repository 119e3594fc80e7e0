#include "platform/report/ReportPicture.h"

#include "platform/rtl/Streams.h"
#include "platform/ui/graphics/Bitmap.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>

namespace {

QImage decode(const QByteArray& bytes, QSize* size) {
  QByteArray data = bytes; // shares the bytes; the buffer only reads
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  if (!size) return reader.read();
  QSize s = reader.size();
  if (s.isValid() && (reader.transformation() & QImageIOHandler::TransformationRotate90)) s.transpose();
  *size = s;
  return {};
}

} // namespace

std::shared_ptr<const TReportPicture> TReportPicture::FromBytes(QByteArray bytes) {
  QSize size;
  decode(bytes, &size);
  if (!size.isValid() || size.isEmpty()) return nullptr;
  return std::make_shared<const TReportPicture>(std::move(bytes), size);
}

std::shared_ptr<const TReportPicture> TReportPicture::SizeFrom(TStream& stream, int64_t maxBytes) {
  // The headers of the usual kinds lie well within this.
  constexpr int64_t kStart = 64 << 10;
  if (stream.Size() - stream.Position() > maxBytes) return nullptr; // as reading it whole would refuse it
  QByteArray start(qsizetype(std::min(kStart, maxBytes)), Qt::Uninitialized);
  start.truncate(qsizetype(stream.Read(start.data(), start.size())));
  QSize size;
  decode(start, &size);
  if (!size.isValid() && start.size() == std::min(kStart, maxBytes)) {
    start += stream.ReadAll(maxBytes - start.size());
    decode(start, &size);
  }
  if (!size.isValid() || size.isEmpty()) return nullptr;
  return std::make_shared<const TReportPicture>(QByteArray(), size);
}

std::shared_ptr<const TReportPicture> TReportPicture::FromImage(QImage image) {
  if (image.isNull()) return nullptr;
  auto picture = std::make_shared<TReportPicture>(QByteArray(), image.size());
  picture->fImage = std::move(image);
  return picture;
}

std::shared_ptr<const TReportPicture> TReportPicture::Read(TStream& stream, bool sizeOnly) {
  return sizeOnly ? SizeFrom(stream, kMaxReportPictureBytes) : FromBytes(stream.ReadAll(kMaxReportPictureBytes));
}

QImage TReportPicture::Decode() const {
  if (!fImage.isNull()) return fImage;
  // The picture cache's files are plain bitmaps: their rows are copied.
  QImage image = DecodeBmp32(fBytes);
  if (image.isNull()) image = decode(fBytes, nullptr);
  // Pages are laid out at the size read alone, and a reader may decode at another (a GIF frame smaller than its
  // screen reads as the frame and decodes as the screen): the picture is drawn at the size it was laid out at,
  // cut or filled out from its top left corner.
  if (!image.isNull() && image.size() != fSize) image = image.copy(QRect(QPoint(), fSize));
  return image;
}

QImage TPictureDecoder::Image(const TReportPicture& picture) {
  const QImage made = picture.fImage;
  // An empty place: nothing to draw (and nothing kept to compare with).
  if (made.isNull() && picture.Bytes().isEmpty()) return QImage();
  for (auto it = fEntries.begin(); it != fEntries.end(); ++it)
    if (made.isNull() ? it->Bytes.size() == picture.Bytes().size() &&
                            (it->Bytes.constData() == picture.Bytes().constData() || it->Bytes == picture.Bytes())
                      : it->Image == made) {
      TEntry entry = std::move(*it);
      fEntries.erase(it);
      fEntries.push_back(std::move(entry));
      return fEntries.back().Image;
    }
  if (fEntries.size() >= kKept) fEntries.erase(fEntries.begin());
  fEntries.push_back({picture.Bytes(), picture.Decode()});
  return fEntries.back().Image;
}
