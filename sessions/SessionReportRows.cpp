#include "sessions/SessionReportRows.h"

#include "foundation/xml/XMLModel.h"
#include "platform/rtl/Streams.h"

std::unique_ptr<TStream> TSessionReportRows::CreateBlobStream(TField* field, TBlobStreamMode mode) {
  std::unique_ptr<TStream> text = TXMLDataset::CreateBlobStream(field, mode);
  TXMLElement* row = CurrentRow();
  if (text->Size() > 0 || !row || !OpenFile || field->FieldName().compare(QLatin1String("IMAGE"), Qt::CaseInsensitive))
    return text;
  const QString file = row->GetAttribute(QStringLiteral("IMAGEFILE"));
  std::unique_ptr<TStream> picture = file.isEmpty() ? nullptr : OpenFile(file);
  return picture ? std::move(picture) : std::move(text);
}
