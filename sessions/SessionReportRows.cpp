#include "sessions/SessionReportRows.h"

#include "platform/report/ReportPicture.h"
#include "platform/rtl/Streams.h"
#include "sessions/SessionReportPictures.h"

std::shared_ptr<const TReportPicture> TSessionReportRows::Picture(TField* field, bool sizeOnly) {
  const int row = RecNo() - 1;
  if (!Pictures || field->FieldName().compare(QLatin1String("IMAGE"), Qt::CaseInsensitive) || row < 0 ||
      row >= Pictures->Count())
    return TXMLDataset::Picture(field, sizeOnly);
  if (!Pictures->HasPicture(row)) return nullptr;
  // Where the picture goes within its place does not move anything else: an empty place of the report's picture
  // size stands for it until it is made.
  const auto place = std::make_shared<const TReportPicture>(QByteArray(), kReportImageSize);
  if (sizeOnly) return place;
  TReportImage image = Pictures->Take(row);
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
