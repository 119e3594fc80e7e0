// Container reader: the header, the scrambled forms, the map walk, lookups, searches and entry reads
// of a container given as bytes. A bad container must fail with an EQVFError, never crash or hang.
#include "foundation/files/QVFImageFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  auto* stream = new TMemoryStream(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  try {
    TSarnFileSystem fs("fuzz.qvn", stream, true);
    (void)fs.FileInformation();
    char buf[4096];
    for (const char* mask : {"*", "*.png", "pages\\*", "?", "\\a*b?"}) {
      TSearchRec sr;
      int found = 0;
      for (int r = fs.FindFirst(mask, faNormal, sr); r == 0 && found < 100000; r = fs.FindNext(sr), ++found) {
        auto s = fs.openStream(sr.Name, oaCreateNever);
        if (!s) continue;
        while (s->Read(buf, sizeof buf) > 0) {
        }
        s->Seek(-3, soEnd);
        s->Read(buf, 10);
        s->Seek(5, soEnd);
        s->Read(buf, 10);
        s->Seek(-100, soBeginning);
        s->Read(buf, 10);
        (void)fs.FileAge(sr.Name);
      }
      fs.FindClose(sr);
    }
  } catch (const Exception&) {
  }
  return 0;
}
