// A container file over arbitrary bytes, opened read-only as the program opens its containers: by itself, as a
// scrambled container with a key, and mounted in the file tree. Invariants:
//  - a bad container fails with the program's own error, never crashes or hangs;
//  - the container is only read: its file holds the same bytes afterwards;
//  - every name a listing gives opens, and reads as exactly its size in bytes, none beyond its end (after a
//    seek past the end nothing more comes), and no entry is larger than the container.
#include "foundation/files/QVFImageFile.h"
#include "foundation/files/SarnImageFiles.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Streams.h"
#include "fuzz/MemoryFolder.h"

#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

[[noreturn]] void Fail(const char* what, const QString& name) {
  std::fprintf(stderr, "%s: %s\n", what, qPrintable(name));
  std::abort();
}

// Reads the entry whole, then around its end.
void ReadEntry(std::unique_ptr<TStream> s, const QString& name, int64_t containerSize) {
  if (!s) Fail("a listed name does not open", name);
  const int64_t size = s->Size();
  if (size < 0 || size > containerSize) Fail("an entry larger than its container", name);
  char buf[4096];
  int64_t total = 0;
  for (int64_t n; (n = s->Read(buf, sizeof buf)) > 0;)
    total += n;
  if (total != size) Fail("an entry does not read as its size", name);
  s->Seek(-3, soEnd);
  if (s->Read(buf, 10) > std::min<int64_t>(size, 3)) Fail("a read past the end of an entry", name);
  s->Seek(5, soEnd);
  if (s->Read(buf, 10) > 0) Fail("a read past the end of an entry", name);
  s->Seek(-100, soBeginning);
  s->Read(buf, 10);
}

// Every name of the listings, each opened and read.
void ReadAll(const std::function<int(const QString&, TSearchRec&)>& first, const std::function<int(TSearchRec&)>& next,
             const std::function<void(TSearchRec&)>& close,
             const std::function<std::unique_ptr<TStream>(const QString&)>& open, int64_t containerSize) {
  for (const char* mask : {"*", "*.png", "pages\\*", "?", "\\a*b?"}) {
    TSearchRec sr;
    int found = 0;
    // A listing gives the names inside the mask's folder.
    const QString text = QString::fromLatin1(mask), folder = text.left(text.lastIndexOf(u'\\') + 1);
    for (int r = first(text, sr); r == 0 && found < 100000; r = next(sr), ++found)
      if (!(sr.Attr & faDirectory)) ReadEntry(open(folder + sr.Name), folder + sr.Name, containerSize);
    close(sr);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  static TMemoryFolder dir(QStringLiteral("container_read"));
  const QString path = dir.filePath("fuzz.qvn");
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  WriteFileAtomic(path, bytes);

  for (const QString& name : {path, path + QStringLiteral("@fuzz key")}) {
    try {
      TSarnFileSystem fs(name, true);
      (void)fs.FileInformation();
      ReadAll([&](const QString& mask, TSearchRec& sr) { return fs.FindFirst(mask, faNormal, sr); },
              [&](TSearchRec& sr) { return fs.FindNext(sr); }, [&](TSearchRec& sr) { fs.FindClose(sr); },
              [&](const QString& entry) {
                (void)fs.FileAge(entry);
                return fs.openStream(entry, oaCreateNever);
              },
              qint64(size));
    } catch (const Exception&) {
    }
  }
  {
    TSarnImageFiles tree;
    try {
      // Mounted, the container's folder is the tree's base, whose loose files (the container itself) are listed too.
      if (tree.AddFile(path, true))
        ReadAll([&](const QString& mask, TSearchRec& sr) { return tree.FindFirst(mask, faNormal, sr); },
                [&](TSearchRec& sr) { return tree.FindNext(sr); }, [&](TSearchRec& sr) { tree.FindClose(sr); },
                [&](const QString& entry) { return tree.OpenFile(entry, true); }, qint64(size));
    } catch (const Exception&) {
    }
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.readAll() != bytes) Fail("the container was written to", path);
  return 0;
}
