/*
 * Turns a blob field's text in the data set's active row into stream contents. The text is taken
 * from an attribute named as the field, or else from a sub-element, and is then decoded from
 * Base64.
 */
#include "sessions/XMLBlobStream.h"

#include "foundation/base64/Base64.h"
#include "foundation/xml/XMLModel.h"
#include "sessions/XMLDataset.h"

QByteArray DecodeBase64Text(const QString& text) {
  QByteArray compact;
  compact.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // Every character outside the Base64 alphabet, such as a line break, space, tab or non-Latin
    // character, is dropped before decoding.
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/' || u == '=')
      compact.append(static_cast<char>(u));
  }
  return Base64Decode(compact);
}

namespace {

QByteArray blobOf(TField* Field) {
  auto* ds = dynamic_cast<TXMLDataset*>(Field->DataSet());
  if (!ds || !ds->Active()) throw EDatabaseError(QStringLiteral("XMLBlobStream: Dataset is closed"));
  TXMLElement* row = ds->CurrentRow();
  if (!row) return {};
  QString text = row->GetAttribute(Field->FieldName());
  if (text.isEmpty()) text = row->ValueFromSubElement(Field->DisplayName());
  return DecodeBase64Text(text);
}

} // namespace

TXMLBlobStream::TXMLBlobStream(TField* Field) : TMemoryStream(blobOf(Field)) {}
