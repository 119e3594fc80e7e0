// A merge file (.mvo beside the user file) over arbitrary bytes, merged into a user file at the start of the
// program. Invariants: the start goes on whatever the file holds; a merge file that was not merged (the user is
// told) or whose changes could not be saved is kept byte for byte; the user file left loads again without complaint
// and saves to the same bytes.
#include "content/ContentStore.h"
#include "fuzz/ContentFolder.h"
#include "tests/content/ContentTestHost.h"
#include "platform/rtl/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const char kContent[] =
    "<?xml version=\"1.0\"?>\r\n<VELMORA><MOVIES><MOVIE Name=\"A\"/><MOVIE Name=\"B\"/></MOVIES>"
    "<MOVIEGROUPS><GROUP Name=\"G\"><MOVIE Name=\"A\"/></GROUP></MOVIEGROUPS><IMAGES><Image Name=\"P\"/></IMAGES>"
    "<SEQUENCES><SEQUENCE Name=\"Base\"><MOVIE Name=\"A\"/></SEQUENCE></SEQUENCES></VELMORA>";
const char kUser[] = "<?xml version=\"1.0\"?>\r\n<VELMORA><SEQUENCES><SEQUENCE Name=\"Mine\"><MOVIE Name=\"B\"/>"
                     "</SEQUENCE></SEQUENCES><FAVORITES><MOVIE Name=\"A\"/></FAVORITES><USERNOTES><MOVIE Name=\"A\" "
                     "NOTES=\"note\"/></USERNOTES></VELMORA>";

[[noreturn]] void Fail(const char* what, const QByteArray& detail) {
  std::fprintf(stderr, "%s:\n%s\n", what, detail.constData());
  std::abort();
}

QByteArray Bytes(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One start of the program; the boxes it showed.
QStringList Start(const TContentFolder& f) {
  TTestHost host;
  TContentStore store(host);
  f.PointAt(store);
  if (store.LoadXML(NoContentSteps()) != taSuccess) Fail("the start failed", QByteArray());
  QStringList boxes;
  for (const auto& box : host.boxes)
    boxes << box.first;
  return boxes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (64 << 10)) return 0;
  static const TContentFolder f(kContent);
  QDir(f.userDir).removeRecursively();
  QDir().mkpath(f.userDir);
  WriteFileAtomic(f.user, kUser);
  const QString merge = f.userDir + "changes.mvo";
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  WriteFileAtomic(merge, input);

  const QStringList boxes = Start(f);
  const bool kept = QFile::exists(merge);
  if (!kept && !boxes.filter("changes.mvo").isEmpty()) Fail("a merge file the user was told is kept went", input);
  if (kept && Bytes(merge) != input) Fail("the merge file was not kept as it was", input);
  if (!QDir(f.userDir).entryList({"*.damaged"}, QDir::Files).isEmpty()) Fail("the user file was set aside", input);
  // The user file as the merge left it (the same as before when nothing was merged).
  QFile::remove(merge);
  const QByteArray merged = Bytes(f.user);
  if (!Start(f).isEmpty()) Fail("the merged user file does not load", merged);
  TTestHost host;
  TContentStore store(host);
  f.PointAt(store);
  if (store.LoadXML(NoContentSteps()) != taSuccess || !store.SaveXML(false))
    Fail("the user file does not save", merged);
  const QByteArray saved = Bytes(f.user);
  if (!Start(f).isEmpty() || !store.SaveXML(false) || Bytes(f.user) != saved)
    Fail("the merged user file changes at the next save", saved);
  return 0;
}
