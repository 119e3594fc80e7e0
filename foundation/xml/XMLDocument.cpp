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

namespace {

// True when every line break of the text is a CR LF pair: each LF follows a CR, each CR comes before an LF.
bool breaksAreCrLf(QStringView text) {
  for (qsizetype i = text.indexOf(u'\n'); i >= 0; i = text.indexOf(u'\n', i + 1))
    if (i == 0 || text[i - 1] != u'\r') return false;
  for (qsizetype i = text.indexOf(u'\r'); i >= 0; i = text.indexOf(u'\r', i + 1))
    if (i + 1 == text.size() || text[i + 1] != u'\n') return false;
  return true;
}

// The text as read by lines and joined again: every line break (CR, LF or CR LF) becomes CR LF, and a
// last line without one gets it. A text that has only CR LF breaks already is kept, not copied.
QString joinedLines(QString text) {
  if (breaksAreCrLf(text)) {
    if (!text.isEmpty() && !text.endsWith(u'\n')) text += QLatin1String("\r\n");
    return text;
  }
  const qsizetype n = text.size();
  const QChar* p = text.constData();
  QString out;
  out.reserve(n + n / 16 + 2);
  qsizetype run = 0;
  for (qsizetype i = 0; i < n; ++i) {
    if (p[i] != u'\r' && p[i] != u'\n') continue;
    out.append(p + run, i - run);
    out += QLatin1String("\r\n");
    if (p[i] == u'\r' && i + 1 < n && p[i + 1] == u'\n') ++i;
    run = i + 1;
  }
  if (run < n) {
    out.append(p + run, n - run);
    out += QLatin1String("\r\n");
  }
  return out;
}

} // namespace

void TXML::parseLines(QString text, const TStringList* tagConvert) {
  XMLFromString(joinedLines(std::move(text)));
  if (tagConvert) ConvertTags(*tagConvert);
}

void TXML::XMLFromFile(const QString& fileName, const TStringList* tagConvert) {
  parseLines(ReadTextFile(fileName, kMaxXMLFileSize), tagConvert);
}

void TXML::XMLFromStream(TStream& aStream, const TStringList* tagConvert) {
  // The bytes are given back before parsing: only the decoded text is held while the tree is built.
  QString text = DecodeText(aStream.ReadAll());
  parseLines(std::move(text), tagConvert);
}

void TXML::XMLToFile(const QString& fileName) const {
  WriteTextFile(fileName, AsString());
}
