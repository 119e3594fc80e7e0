// The stream a row's Base64 text decodes into. What is written to it is not stored back.
#pragma once

#include "platform/rtl/Streams.h"

#include <QString>

class TField;

class TXMLBlobStream : public TMemoryStream {
public:
  // Raises EDatabaseError "XMLBlobStream: Dataset is closed" when the field's data set is not open.
  explicit TXMLBlobStream(TField* Field);
};

// Base64 text as rows carry it: line breaks and blanks between the characters are allowed.
QByteArray DecodeBase64Text(const QString& text);
