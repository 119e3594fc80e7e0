// The document reader over arbitrary bytes, also in windows of a few bytes, then the writer, the diff and
// the merge over what it read. What it reads it writes as a file that reads back and writes again the same.
#include "foundation/xml/XMLDiff.h"
#include "foundation/xml/XMLModel.h"
#include "foundation/xml/XMLParser.h"
#include "foundation/xml/XMLTextWindow.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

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
