// The document reader over arbitrary bytes, also in windows of a few bytes, then the writer, the diff and
// the merge over what it read. What it reads it writes as a file that reads back and writes again the same. A
// document that reads is the whole text: its written form reads back as the same tree, and the written text cut
// anywhere before its end is refused, unless what is left is itself a whole document (the prolog alone, or the
// top-level elements before the cut).
#include "foundation/xml/XMLDiff.h"
#include "foundation/xml/XMLModel.h"
#include "foundation/xml/XMLNames.h"
#include "foundation/xml/XMLParser.h"
#include "foundation/xml/XMLTextWindow.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The text read in windows of a few bytes, written back, or the error raised; empty when the bytes are
// not UTF-8.
QString readInSmallWindows(const QByteArray& bytes, qsizetype chunk) {
  TMemoryStream stream(bytes);
  TXML doc;
  try {
    TXMLTextWindow text(stream, INT64_MAX, QString(), chunk);
    try {
      TXMLParser(text).ParseDocument(&doc);
    } catch (const Exception& e) {
      return text.RestIsUtf8() ? "error: " + e.Message() : QString();
    }
  } catch (const TXMLTextWindow::ENotUtf8&) {
    return QString();
  }
  return doc.AsString();
}

// Whether two elements hold the same as the writer writes them: names, values, the attributes (each name with the
// value its lookup gives, which is what is written for a repeated name) and the children, in order.
bool SameAsWritten(const TXMLElementHolder& a, const TXMLElementHolder& b) {
  if (a.ElementCount() != b.ElementCount()) return false;
  for (int i = 0; i < a.ElementCount(); ++i) {
    const TXMLElement* x = a.GetElement(i);
    const TXMLElement* y = b.GetElement(i);
    if (x->Name() != y->Name() || x->Value() != y->Value() || x->AttributeCount() != y->AttributeCount()) return false;
    for (int k = 0; k < x->AttributeCount(); ++k) {
      const QString name = AttributeLineName(x->AttributeLine(k)).toString();
      if (name != AttributeLineName(y->AttributeLine(k)) || x->GetAttribute(name) != y->GetAttribute(name))
        return false;
    }
    if (!SameAsWritten(*x, *y)) return false;
  }
  return true;
}

QStringView WithoutTrailingBlanks(QStringView text) {
  while (!text.isEmpty() &&
         (text.back() == u' ' || text.back() == u'\t' || text.back() == u'\r' || text.back() == u'\n'))
    text.chop(1);
  return text;
}

// The written text cut before its end: refused, or read as a whole document that is what is left. Every cut of a
// short text; of a longer one, cuts spread over all of it and those at its very end.
void CheckCuts(const QString& written) {
  const qsizetype n = written.size();
  const qsizetype step = std::max<qsizetype>(1, n / 256);
  for (qsizetype k = 1; k < n; k += (k + 8 >= n ? 1 : step)) {
    const QString cut = written.left(k);
    TXML doc;
    try {
      doc.XMLFromString(cut);
    } catch (const Exception&) {
      continue;
    }
    if (WithoutTrailingBlanks(doc.AsString()) != WithoutTrailingBlanks(cut)) {
      std::fprintf(stderr, "a document cut at %lld reads as a part of it:\n%s\n", static_cast<long long>(k),
                   qPrintable(written));
      std::abort();
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  TMemoryStream stream(bytes);
  TXML doc;
  QString error;
  try {
    doc.XMLFromStream(stream);
  } catch (const Exception& e) {
    error = "error: " + e.Message();
  }
  // A text cut into many windows reads as it does in one.
  const QString windowed = readInSmallWindows(bytes, 4 + size % 13);
  if (!windowed.isEmpty() && windowed != (error.isEmpty() ? doc.AsString() : error)) __builtin_trap();
  if (!error.isEmpty()) return 0;
  const QString written = doc.AsString();
  TXML again;
  TMemoryStream file(written.toUtf8());
  try {
    again.XMLFromStream(file);
  } catch (const Exception& e) {
    std::fprintf(stderr, "the written text does not read back: %s\n%s\n", qPrintable(e.Message()), qPrintable(written));
    std::abort();
  }
  if (again.AsString() != written) {
    std::fprintf(stderr, "the written text changes when written again:\n%s\n", qPrintable(written));
    std::abort();
  }
  if (again.Header() != doc.Header() || again.DocType() != doc.DocType() || !SameAsWritten(doc, again)) {
    std::fprintf(stderr, "the written text reads back as another document:\n%s\n", qPrintable(written));
    std::abort();
  }
  CheckCuts(written);
  if (size > 4096) return 0;
  // The document as a diff against the document read back, and merged over it.
  TXML diff;
  diff.XMLFromDiff(&again, &doc);
  TXML merged;
  merged.XMLFromMerge(&again, &doc);
  merged.XMLStripSchema();
  merged.mergeXML(&diff, true, -1);
  return 0;
}
