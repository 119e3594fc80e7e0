// The rich-text reader over arbitrary text (the bytes taken as UTF-16, as the program hands rich text
// on), then the writer: what it wrote must read back and write again to the same text.
#include "platform/rtf/RtfCodec.h"
#include "fuzz/GuiApplication.h"

#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnsureGuiApplication();
  QString input(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
  std::memcpy(input.data(), data, size / 2 * sizeof(char16_t));
  QTextDocument doc;
  RtfToDocument(input, doc);
  const QString written = DocumentToRtf(doc);
  QTextDocument again;
  RtfToDocument(written, again);
  if (DocumentToRtf(again) != written) {
    std::fprintf(stderr, "the written form does not read back to itself:\n%s\n", qPrintable(written));
    std::abort();
  }
  return 0;
}
