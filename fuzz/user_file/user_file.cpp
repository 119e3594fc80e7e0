// The user file over arbitrary bytes, loaded against a small content and saved at close: a file that loads
// saves as one that loads again without complaint and saves to the same bytes; a file that does not load is
// kept aside byte for byte.
#include "foundation/files/SarnImageFiles.h"
#include "content/ContentStore.h"
#include "fuzz/ContentFolder.h"
#include "tests/content/ContentTestHost.h"
#include "platform/rtl/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const char kContent[] =
    "<?xml version=\"1.0\"?>\r\n<VELMORA><MOVIES><MOVIE Name=\"A\"/><MOVIE Name=\"B\"/></MOVIES>"
    "<MOVIEGROUPS><GROUP Name=\"G\"><MOVIE Name=\"A\"/></GROUP></MOVIEGROUPS><IMAGES><Image Name=\"P\"/></IMAGES>"
    "<SEQUENCES><SEQUENCE Name=\"Base\"><MOVIE Name=\"A\"/></SEQUENCE></SEQUENCES>"
    "<USERDEFAULT><SEQUENCES><SEQUENCE Name=\"Default\"/></SEQUENCES></USERDEFAULT></VELMORA>";

TContentFolder& Folders() {
  static TContentFolder folders(kContent);
  return folders;
}

// One start of the program: loads and saves at close; the message boxes it showed.
int startAndClose(const TContentFolder& f) {
  TTestHost host;
  TContentStore store(host);
  f.PointAt(store);
  if (store.LoadXML(NoContentSteps()) != taSuccess) std::abort();
  if (!store.SaveXML(false)) {
    std::fprintf(stderr, "the user file does not save\n");
    std::abort();
  }
  return int(host.boxes.size());
}

QByteArray fileBytes(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (64 << 10)) return 0;
  TContentFolder& f = Folders();
  QDir(f.userDir).removeRecursively();
  QDir().mkpath(f.userDir);
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  WriteFileAtomic(f.user, input);

  startAndClose(f);
  const QStringList kept = QDir(f.userDir).entryList({"*.damaged"}, QDir::Files);
  if (!kept.isEmpty() && fileBytes(f.userDir + kept[0]) != input) {
    std::fprintf(stderr, "the damaged user file was not kept as it was\n");
    std::abort();
  }
  const QByteArray saved = fileBytes(f.user);
  if (startAndClose(f) != 0 || QDir(f.userDir).entryList({"*.damaged"}, QDir::Files).size() != kept.size()) {
    std::fprintf(stderr, "the saved user file does not load:\n%s\n", saved.constData());
    std::abort();
  }
  if (fileBytes(f.user) != saved) {
    std::fprintf(stderr, "the saved user file changes at the next save:\n%s\n", saved.constData());
    std::abort();
  }
  return 0;
}
