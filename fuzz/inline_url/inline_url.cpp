// Page rewriting: any page text against a small data folder with a container holding a stylesheet
// (that links itself again), a picture and a clip, and a loose page.
#include "foundation/files/SarnImageFiles.h"
#include "tools/qvnwriter/QVNWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

namespace {
TSarnImageFiles& tree() {
  static QTemporaryDir dir;
  static TSarnImageFiles files;
  static bool ready = false;
  if (!ready) {
    TQVNWriter w(dir.filePath("data.qvn"));
    w.AddEntry("pages\\style.css", "p{}<link rel=stylesheet href=\"style.css\"><link rel=stylesheet href=other.css>",
               0);
    w.AddEntry("pages\\other.css", "<link rel='stylesheet' href='style.css'>", 0);
    w.AddEntry("pages\\pics\\a.png", QByteArray(300, 'p'), 0);
    w.AddEntry("pages\\clip.mp4", "mp4", 0);
    w.Finish();
    QFile loose(dir.filePath("pages/loose.html"));
    QDir().mkpath(dir.filePath("pages"));
    if (loose.open(QIODevice::WriteOnly)) loose.write("<img src=\"pics/a.png\">");
    files.AddFile(dir.filePath("data.qvn"), true);
    ready = true;
  }
  return files;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (64 << 10)) return 0;
  const QString page = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    (void)tree().InlineURL("pages\\info.html", page);
  } catch (const Exception&) {
  }
  return 0;
}
