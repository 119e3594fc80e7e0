/*
 * Packs a three-file tree with PackFolder in format 0 and format 1, with and without keys, and
 * reads each result back through TSarnFileSystem. The readback checks the entry count, the
 * contents, and in format 1 the stored modification time. It then checks that a missing source and
 * an overlong entry name both throw, leaving no output file behind.
 */
#include "foundation/files/QVFImageFile.h"
#include "tools/qvnwriter/QVNWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QByteArray& data) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

TEST(QvnPack, PacksAFolderInEveryFormAndReadsBack) {
  QTemporaryDir tmp;
  const QString in = tmp.filePath("in");
  writeFile(in + "/top.txt", "top");
  writeFile(in + "/movies/open.mp4", QByteArray(70000, 'm'));
  writeFile(in + "/pages/pics/a.png", "png");
  struct Case {
    int format;
    QByteArray key;
    // In the last case the key follows an @ appended to the container path.
    QString suffix; // what the reader must be told
  } cases[] = {{1, {}, {}},
               {0, {}, {}},
               {1, "short", {}},
               {0, "0123456789abcdef", {}},
               {1, "a much longer key here", "@a much longer key here"}};
  for (const Case& c : cases) {
    const QString out = tmp.filePath("out.qvn");
    // The return value is the number of files packed, three here.
    ASSERT_EQ(PackFolder(in, out, c.format, c.key), 3);
    TSarnFileSystem fs(out + c.suffix, true);
    EXPECT_EQ(fs.FileVersion(), c.format);
    EXPECT_EQ(fs.EntryCount(), 3);
    auto s = fs.openStream("movies\\open.mp4", oaCreateNever);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ReadAll(), QByteArray(70000, 'm'));
    EXPECT_EQ(fs.openStream("pages\\pics\\a.png", oaCreateNever)->ReadAll(), "png");
    // Only format 1 is checked for the source file's modification time.
    if (c.format == 1) {
      EXPECT_NEAR(fs.FindEntry("top.txt")->DateTime, DateTimeFromQt(QFileInfo(in + "/top.txt").lastModified()), 1e-6);
    }
  }
  // The failed pack must not leave a partial container behind.
  EXPECT_THROW(PackFolder(tmp.filePath("missing"), tmp.filePath("x.qvn")), EFOpenError);
  EXPECT_FALSE(QFile::exists(tmp.filePath("x.qvn")));
}

TEST(QvnPack, RefusesOverlongNamesAndLeavesNoHalfFile) {
  QTemporaryDir tmp;
  {
    TQVNWriter w(tmp.filePath("long.qvn"));
    // An entry name of 261 characters is refused.
    EXPECT_THROW(w.AddEntry(QString(261, 'n'), "x", 0), EQVFError);
  }
  EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
