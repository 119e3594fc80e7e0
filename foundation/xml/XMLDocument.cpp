#include "foundation/xml/XMLModel.h"

#include "foundation/xml/XMLParser.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TextFiles.h"

TXML::TXML() : TXMLElementHolder(nullptr) {}

void TXML::XMLFromString(const QString& s) {
  TXMLParser parser(s);
  parser.ParseDocument(this);
}

void TXML::XMLFromStrings(const TStringList& sl) {
  XMLFromString(sl.Text());
}

void TXML::parseLines(const QString& text, const TStringList* tagConvert) {
  // As text lines, so every line break reads as CR LF.
  TStringList lines;
  lines.SetText(text);
  XMLFromStrings(lines);
  if (tagConvert) ConvertTags(*tagConvert);
}

void TXML::XMLFromFile(const QString& fileName, const TStringList* tagConvert) {
  parseLines(ReadTextFile(fileName), tagConvert);
}

void TXML::XMLFromStream(TStream& aStream, const TStringList* tagConvert) {
  parseLines(DecodeText(aStream.ReadAll()), tagConvert);
}

void TXML::XMLToFile(const QString& fileName) const {
  WriteTextFile(fileName, AsString());
}
