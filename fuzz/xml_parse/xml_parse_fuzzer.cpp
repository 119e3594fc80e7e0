// The document reader over arbitrary bytes, then the writer, the diff and the merge over what it read.
#include "foundation/xml/XMLDiff.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream stream(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  TXML doc;
  try {
    doc.XMLFromStream(stream);
  } catch (const Exception&) {
    return 0;
  }
  const QString written = doc.AsString();
  TXML again;
  try {
    again.XMLFromString(written);
  } catch (const Exception&) {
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
