// Page rewriting: any page text against a small data folder with a container holding a stylesheet
// (that links itself again), a picture and a clip, and a loose page; beside the data folder lie a picture and a
// stylesheet that are not of the tree. Invariant: only files of the tree are inlined: every data address the page
// gains holds the bytes of a file of the tree, and nothing of the files beside the tree appears that the
// page did not hold already; a page rewritten again stays as it is; and no page makes the rewriting throw.
#include "foundation/files/SarnImageFiles.h"
#include "tools/qvnwriter/QVNWriter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QByteArray kOutside = "OUTSIDE-THE-TREE";
// The container's entries, and the loose page.
const QList<QPair<QString, QByteArray>> kEntries = {
    {"pages\\style.css", "p{}<link rel=stylesheet href=\"style.css\"><link rel=stylesheet href=other.css>"},
    {"pages\\other.css", "<link rel='stylesheet' href='style.css'>"},
    {"pages\\pics\\a.png", QByteArray(300, 'p')},
    {"pages\\clip.mp4", "mp4"}};
const QByteArray kLoose = "<img src=\"pics/a.png\">";

TSarnImageFiles& tree() {
  static QTemporaryDir outside;
  static QTemporaryDir dir(outside.filePath("tree-XXXXXX"));
  static TSarnImageFiles files;
  static bool ready = false;
  if (!ready) {
    TQVNWriter w(dir.filePath("data.qvn"));
    for (const auto& [name, bytes] : kEntries)
      w.AddEntry(name, bytes, 0);
    w.Finish();
    QFile loose(dir.filePath("pages/loose.html"));
    QDir().mkpath(dir.filePath("pages"));
    if (loose.open(QIODevice::WriteOnly)) loose.write(kLoose);
    for (const char* name : {"secret.png", "secret.css", "pages/secret.png"}) {
      QFile secret(outside.filePath(name));
      QDir().mkpath(QFileInfo(secret).path());
      if (secret.open(QIODevice::WriteOnly)) secret.write(kOutside);
    }
    files.AddFile(dir.filePath("data.qvn"), true);
    ready = true;
  }
  return files;
}

bool OfTheTree(const QByteArray& bytes) {
  return bytes == kLoose ||
         std::any_of(kEntries.begin(), kEntries.end(), [&](const auto& entry) { return entry.second == bytes; });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (64 << 10)) return 0;
  const QString page = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  // No page makes the rewriting throw: a name no file can have is no file of the tree.
  const QString inlined = tree().InlineURL("pages\\info.html", page);
  if (inlined.contains(QString::fromLatin1(kOutside)) && !page.contains(QString::fromLatin1(kOutside))) {
    std::fprintf(stderr, "a file beside the tree was inlined\n");
    std::abort();
  }
  static const QRegularExpression address(QStringLiteral("data:[a-z]+/[^;\"]*;base64,([A-Za-z0-9+/=\r\n]*)"));
  const int given = int(page.count(QStringLiteral(";base64,")));
  int gained = 0;
  for (const QRegularExpressionMatch& m : address.globalMatch(inlined)) {
    const QByteArray bytes = QByteArray::fromBase64(m.captured(1).remove(u'\r').remove(u'\n').toLatin1());
    if (!OfTheTree(bytes)) ++gained;
  }
  if (gained > given) {
    std::fprintf(stderr, "a data address holds bytes of no file of the tree\n");
    std::abort();
  }
  if (tree().InlineURL("pages\\info.html", inlined) != inlined) {
    std::fprintf(stderr, "a page rewritten again changed\n");
    std::abort();
  }
  return 0;
}
