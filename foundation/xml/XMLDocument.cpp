#include "foundation/xml/XMLModel.h"

#include "foundation/xml/XMLParser.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextFiles.h"

TXML::TXML() : TXMLElementHolder(nullptr) {}

void TXML::XMLFromString(const QString& s) {
  TXMLTextWindow text(s);
  // The reader fills the list as it is, without the index of names.
  forgetNames();
  TXMLParser(text).ParseDocument(this);
  forgetNames();
}

void TXML::XMLFromStrings(const TStringList& sl) {
  XMLFromString(sl.Text());
}

namespace {

// Parses the stream's text as UTF-8, a window at a time; false when its bytes turn out not to be UTF-8
// (a parse error raised before that showed is then no error of the text).
bool parsedAsUtf8(TXML& doc, TStream& stream, const QString& name, bool keepChildren) {
  try {
    TXMLTextWindow text(stream, kMaxXMLFileSize, name);
    try {
      TXMLParser(text, keepChildren).ParseDocument(&doc);
    } catch (const Exception&) {
      if (text.RestIsUtf8()) throw;
      return false;
    }
  } catch (const TXMLTextWindow::ENotUtf8&) {
    return false;
  }
  return true;
}

// Reads the stream's lines: UTF-8 as it comes; any other text (a UTF-16 mark, or Windows-1252 bytes)
// is read whole and decoded by the rules for every text file, then parsed the same way.
void readLines(TXML& doc, TStream& stream, const QString& name, const TStringList* tagConvert,
               bool keepChildren = true) {
  const int64_t start = stream.Position();
  if (!parsedAsUtf8(doc, stream, name, keepChildren)) {
    stream.SetPosition(start);
    const QString decoded = DecodeText(stream.ReadAll(kMaxXMLFileSize));
    TXMLTextWindow text = TXMLTextWindow::Lines(decoded);
    TXMLParser(text, keepChildren).ParseDocument(&doc);
  }
  if (tagConvert) doc.ConvertTags(*tagConvert);
}

} // namespace

void TXML::XMLFromFile(const QString& fileName, const TStringList* tagConvert) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyNone);
  CheckFileSize(fileName, file.Size(), kMaxXMLFileSize);
  forgetNames();
  readLines(*this, file, fileName, tagConvert);
  forgetNames();
}

void TXML::XMLFromStream(TStream& aStream, const TStringList* tagConvert) {
  forgetNames();
  readLines(*this, aStream, QString(), tagConvert);
  forgetNames();
}

void TXML::CheckXMLStream(TStream& stream) {
  TXML doc;
  readLines(doc, stream, QString(), nullptr, false);
}

void TXML::XMLToFile(const QString& fileName) const {
  WriteTextFile(fileName, AsString());
}
