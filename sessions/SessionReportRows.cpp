#include "sessions/SessionReportRows.h"

#include "platform/report/ReportPicture.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Streams.h"
#include "sessions/SessionReportPictures.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>

namespace {

// The largest picture file a design is given a copy of.
constexpr int64_t kMaxPictureFileBytes = 64 << 20;

bool IsField(const TField& field, const char* name) {
  return field.FieldName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The picture as a file holds it: the bytes made, a picture made as an image in PNG, or the bytes of the file its
// maker names; empty when there is none.
QByteArray PictureBytes(TReportImage image, const TReportFileOpener& open) {
  if (!image.bytes.isEmpty()) return image.bytes;
  if (!image.image.isNull()) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.image.save(&buffer, "PNG");
    return png;
  }
  if (image.file.isEmpty() || !open) return {};
  try {
    if (const std::unique_ptr<TStream> stream = open(image.file)) return stream->ReadAll(kMaxPictureFileBytes);
  } catch (const EStreamError&) {
    // no file for the design
  }
  return {};
}

// The file name extension that suits a picture's bytes; empty when they hold no picture.
QString ExtensionOf(QByteArray bytes) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  const QByteArray format = QImageReader(&buffer).format();
  return format == "jpeg" ? QStringLiteral("jpg") : QString::fromLatin1(format);
}

} // namespace

TSessionReportRows::TSessionReportRows() = default;
TSessionReportRows::~TSessionReportRows() = default;

void TSessionReportRows::SetPictures(TSessionReportPictures* pictures) {
  std::lock_guard lock(fLock);
  fPictures = pictures;
  fFiles.clear();
  fFolder.reset();
}

std::shared_ptr<const TReportPicture> TSessionReportRows::Picture(TField* field, bool sizeOnly) {
  const int row = RecNo() - 1;
  if (!fPictures || !IsField(*field, "IMAGE") || row < 0 || row >= fPictures->Count())
    return TXMLDataset::Picture(field, sizeOnly);
  if (!fPictures->HasPicture(row)) return nullptr;
  // Where the picture goes within its place does not move anything else: an empty place of the report's picture
  // size stands for it until it is made.
  const auto place = std::make_shared<const TReportPicture>(QByteArray(), kReportImageSize);
  if (sizeOnly) return place;
  QString written;
  {
    std::lock_guard lock(fLock);
    if (const auto it = fFiles.find(row); it != fFiles.end()) written = it->second;
  }
  TReportImage image = written.isEmpty() ? fPictures->Take(row) : TReportImage{written, QByteArray(), QImage()};
  std::shared_ptr<const TReportPicture> picture;
  if (!image.image.isNull())
    picture = TReportPicture::FromImage(std::move(image.image));
  else if (!image.bytes.isEmpty())
    picture = TReportPicture::FromBytes(std::move(image.bytes));
  else if (!image.file.isEmpty() && OpenFile)
    try {
      if (const std::unique_ptr<TStream> stream = OpenFile(image.file)) picture = TReportPicture::Read(*stream, false);
    } catch (const EStreamError&) {
      // the place stays empty
    }
  return picture ? picture : place;
}

bool TSessionReportRows::GetFieldData(const TField& field, QVariant* value) const {
  const int row = RecNo() - 1;
  if (!fPictures || !IsField(field, "IMAGEFILE") || row < 0 || row >= fPictures->Count())
    return TXMLDataset::GetFieldData(field, value);
  const QString file = pictureFile(row);
  if (file.isEmpty()) return false;
  if (value) *value = file;
  return true;
}

QString TSessionReportRows::pictureFile(int row) const {
  std::lock_guard lock(fLock);
  if (const auto it = fFiles.find(row); it != fFiles.end()) return it->second;
  QString& file = fFiles[row];
  if (!fPictures->HasPicture(row)) return file;
  const QByteArray bytes = PictureBytes(fPictures->Take(row), OpenFile);
  const QString extension = ExtensionOf(bytes);
  if (extension.isEmpty()) return file;
  if (!fFolder) {
    fFolder = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("Velmora-report-XXXXXX")));
    if (!fFolder->isValid())
      throw EFCreateError(QStringLiteral("Cannot create a folder for the report's pictures: ") +
                          fFolder->errorString());
  }
  const QString name = fFolder->filePath(QStringLiteral("picture%1.%2").arg(row + 1).arg(extension));
  WriteFileAtomic(name, bytes);
  file = name;
  return file;
}
