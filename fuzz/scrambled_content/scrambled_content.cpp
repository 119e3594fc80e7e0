// A content file (.mvi) stored scrambled, over arbitrary bytes: its first 16 bytes are the key, the rest the plain
// text after the XML declaration. Invariant: the scrambled file reads as the plain one does, to the same document or
// the same error. The bytes themselves, read as a content file, read or fail with the program's own error.
#include "content/ContentFiles.h"
#include "foundation/files/ObfuscationStream.h"
#include "foundation/files/SarnImageFiles.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/SysUtils.h"
#include "fuzz/MemoryFolder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

struct TFolder {
  TFolder() { GlobalImageFiles = &tree; }
  TMemoryFolder root{QStringLiteral("scrambled_content")};
  QString plain = root.path() + "/Plain.mvi", scrambled = root.path() + "/Velmora.mvi";
  TSarnImageFiles tree;
};

// The document's text, or the error the read raised.
QString Read(const QString& fileName) {
  try {
    return ReadContentFile(fileName)->AsString();
  } catch (const Exception& e) {
    return "error: " + e.Message();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (64 << 10)) return 0;
  static TFolder f;
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  const QByteArray key = input.left(16);
  const QByteArray plain = "<?xml version=\"1.0\"?>" + input.mid(16);
  QByteArray scrambled = plain;
  TObfuscationStream::Transform(key, scrambled.data(), scrambled.size(), 0);
  // A key is read back from the file's first 16 bytes as the shortest that gives them: a key that they do not tell
  // (one that leaves them plain, or one whose pattern there repeats sooner than it does later) is no key a
  // scrambled file can have.
  QByteArray readable = plain;
  TObfuscationStream::Transform(TObfuscationStream::RecoverKey(scrambled.constData(), plain.constData(), 16, 0),
                                readable.data(), readable.size(), 0);
  if (scrambled.left(16) == plain.left(16) || readable != scrambled) return 0;
  WriteFileAtomic(f.plain, plain);
  WriteFileAtomic(f.scrambled, scrambled);
  // The plain file reads as text; the error's positions and excerpt are the same in both.
  const QString fromPlain = Read(f.plain), fromScrambled = Read(f.scrambled);
  if (fromScrambled != fromPlain) {
    std::fprintf(stderr, "the scrambled file reads otherwise:\n%s\n---\n%s\n", qPrintable(fromScrambled),
                 qPrintable(fromPlain));
    std::abort();
  }
  WriteFileAtomic(f.scrambled, input);
  Read(f.scrambled);
  return 0;
}
