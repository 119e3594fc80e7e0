// The writer: no indentation, one element per line; only values are escaped, names are written as they are.
// A name the reader would not read back raises instead of being written.
#include "foundation/xml/XMLEscape.h"
#include "foundation/xml/XMLModel.h"
#include "foundation/xml/XMLNames.h"
#include "platform/rtl/SysUtils.h"

namespace {

QStringView writableName(QStringView name) {
  if (!IsWritableXMLName(name)) throw Exception(Format("Cannot write XML: invalid name \"%s\"", {name.toString()}));
  return name;
}

const QString kDefaultHeader = QStringLiteral("<?xml version=\"1.0\"?>");

// Lines appended to one text, each followed by CR LF.
struct TTextSink {
  QString& out;
  QString& line() { return out; }
  void endLine() { out += QLatin1String("\r\n"); }
};

// Lines added to a string list.
struct TListSink {
  TStringList& sl;
  QString current;
  QString& line() { return current; }
  void endLine() {
    sl.Add(current);
    current = QString();
  }
};

// A repeated attribute name is written with the value of its first occurrence.
QStringView writtenValue(const TXMLElement& e, int index) {
  const QStringView name = AttributeLineName(e.AttributeLine(index));
  for (int i = 0; i < index; ++i)
    if (SameAttributeName(AttributeLineName(e.AttributeLine(i)), name)) return AttributeLineValue(e.AttributeLine(i));
  return AttributeLineValue(e.AttributeLine(index));
}

void appendStartTag(QString& out, const TXMLElement& e) {
  out += u'<';
  out += writableName(e.Name());
  for (int i = 0; i < e.AttributeCount(); ++i) {
    out += u' ';
    out += writableName(AttributeLineName(e.AttributeLine(i)));
    out += QLatin1String("=\"");
    AppendXMLEscaped(out, writtenValue(e, i));
    out += u'"';
  }
}

template <class Sink> void writeElement(const TXMLElement& e, Sink& sink) {
  QString& out = sink.line();
  appendStartTag(out, e);
  if (e.ElementCount() > 0) {
    out += u'>';
    sink.endLine();
    for (int i = 0; i < e.ElementCount(); ++i)
      writeElement(*e.GetElement(i), sink);
    QString& close = sink.line();
    close += QLatin1String("</");
    close += e.Name();
    close += u'>';
  } else if (!e.Value().isEmpty()) {
    out += u'>';
    AppendXMLEscaped(out, e.Value());
    out += QLatin1String("</");
    out += e.Name();
    out += u'>';
  } else
    out += QLatin1String("/>");
  sink.endLine();
}

template <class Sink> void writeDocument(const TXML& doc, const QString& header, Sink& sink) {
  sink.line() += header;
  sink.endLine();
  if (!doc.DocType().isEmpty()) {
    sink.line() += QStringLiteral("<!DOCTYPE %1 SYSTEM \"%1.dtd\">").arg(writableName(doc.DocType()));
    sink.endLine();
  }
  for (int i = 0; i < doc.ElementCount(); ++i)
    writeElement(*doc.GetElement(i), sink);
}

} // namespace

void TXMLElement::AsStrings(TStringList& sl) const {
  TListSink sink{sl, {}};
  writeElement(*this, sink);
}

QString TXMLElement::AsString() const {
  QString out;
  TTextSink sink{out};
  writeElement(*this, sink);
  return out;
}

void TXML::AsStrings(TStringList& sl) const {
  if (fHeader.isEmpty()) fHeader = kDefaultHeader;
  TListSink sink{sl, {}};
  writeDocument(*this, fHeader, sink);
}

QString TXML::AsString() const {
  if (fHeader.isEmpty()) fHeader = kDefaultHeader;
  QString out;
  TTextSink sink{out};
  writeDocument(*this, fHeader, sink);
  return out;
}
