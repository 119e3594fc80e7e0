/*
 * Tests TSarnImageFiles, a tree that lays loose files in a base folder over the entries of
 * container files written by TQVNWriter. A loose file answers before any container; among
 * containers, the one later in the sorted list gives the content. Full paths inside the base
 * folder map to backslash names inside the containers, while other paths go to disk. The tests
 * also cover merged wildcard search, mounting by pattern with warnings for files that fail to
 * load, logging of openings, loading text lines through the global tree pointer, and rewriting
 * HTML so that sheets and pictures from the tree are put inline.
 */
#include "foundation/files/SarnImageFiles.h"
#include "foundation/log/Log.h"
#include "tests/foundation/FoundNames.h"
#include "tools/qvnwriter/QVNWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Truncates, so writing a path again replaces its content.
void writeFile(const QString& path, const QByteArray& data) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(data);
}

// Takes ownership of the stream and turns a null one into "<nil>", so a failed open compares like
// content.
QByteArray readAll(std::unique_ptr<TStream> s) {
  return s ? s->ReadAll() : QByteArray("<nil>");
}

class FileTree : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    data = tmp.path() + "/data/";
    QDir().mkpath(data);
  }
  // A container whose entries hold the given bytes, dated day.
  void pack(const QString& name, const QList<QPair<QString, QByteArray>>& entries, int day = 1) {
    // Every entry of one container gets the same date, so the age of a packed name shows which
    // container answered.
    TQVNWriter w(data + name);
    for (const auto& e : entries)
      w.AddEntry(e.first, e.second, EncodeDate(2022, 1, day));
    w.Finish();
  }
  QTemporaryDir tmp;
  QString data;
};

TEST_F(FileTree, LooseFilesOverrideAndTheLastContainerWins) {
  // Days 3 and 9 keep the two containers' ages apart.
  pack("a.qvn", {{"shared.txt", "from a"}, {"over.txt", "packed"}, {"a-only.txt", "a"}}, 3);
  pack("b.qvn", {{"shared.txt", "from b"}}, 9);
  writeFile(data + "over.txt", "loose");
  TSarnImageFiles tree;
  // Mounted b then a; SortFileList puts the list in name order, as GetFileList shows.
  EXPECT_TRUE(tree.AddFile(data + "b.qvn", true));
  EXPECT_TRUE(tree.AddFile(data + "a.qvn", true));
  // The folder of the mounted containers, with its trailing slash.
  EXPECT_EQ(tree.BaseDirectory(), data);
  tree.SortFileList();
  TStringList list;
  tree.GetFileList(list);
  EXPECT_EQ(list.ToQStringList(), QStringList({data + "a.qvn", data + "b.qvn"}));

  // Both containers hold shared.txt; b, later in the sorted list, gives the content.
  EXPECT_EQ(readAll(tree.OpenFile("shared.txt")), "from b");
  // The loose over.txt beats the packed one, and the lookup ignores case.
  EXPECT_EQ(readAll(tree.OpenFile("OVER.TXT")), "loose");
  EXPECT_EQ(readAll(tree.OpenFile("a-only.txt")), "a");
  EXPECT_EQ(readAll(tree.OpenFile("missing.txt")), "<nil>");
  // The age comes from the first container holding the name.
  EXPECT_EQ(tree.FileAge("shared.txt"), int((42u << 9 | 1u << 5 | 3u) << 16));
  // A loose file's age is the one on disk.
  EXPECT_EQ(tree.FileAge("over.txt"), FileAge(data + "over.txt"));
  EXPECT_EQ(tree.FileAge("missing.txt"), 0);
  EXPECT_TRUE(tree.FileExists("a-only.txt"));
  EXPECT_FALSE(tree.FileExists("missing.txt"));
  // A name no file may have throws EInvalidPath instead of giving false.
  EXPECT_THROW(tree.FileExists("bad|name"), EInvalidPath);

  // Closing b uncovers a's entry; after CloseAll only loose files remain visible.
  tree.Close(data + "b.qvn");
  EXPECT_EQ(readAll(tree.OpenFile("shared.txt")), "from a");
  tree.CloseAll();
  EXPECT_EQ(readAll(tree.OpenFile("shared.txt")), "<nil>");
  EXPECT_EQ(readAll(tree.OpenFile("over.txt")), "loose");
}

TEST_F(FileTree, FullPathsMapIntoTheContainers) {
  pack("a.qvn", {{"pics\\a.png", "png"}});
  writeFile(tmp.path() + "/elsewhere/pics/a.png", "elsewhere");
  TSarnImageFiles tree;
  ASSERT_TRUE(tree.AddFile(data + "a.qvn", true));
  // Inside the base folder a full path, in any case and with either separator, becomes the
  // container name with backslashes and its own case; a leading backslash is kept and finds
  // nothing; paths elsewhere stay as given and are read from disk.
  struct Case {
    QString name;
    QString adjusted;
    QByteArray content;
  } cases[] = {
      {data + "pics/a.png", "pics\\a.png", "png"},
      {data.toUpper() + "PICS/A.PNG", "PICS\\A.PNG", "png"},
      {data + "pics\\a.png", "pics\\a.png", "png"},
      {"pics\\a.png", "pics\\a.png", "png"},
      {"\\pics\\a.png", "\\pics\\a.png", "<nil>"},
      {tmp.path() + "/elsewhere/pics/a.png", tmp.path() + "/elsewhere/pics/a.png", "elsewhere"},
      {tmp.path() + "/nowhere/pics/a.png", tmp.path() + "/nowhere/pics/a.png", "<nil>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tree.AdjustedFilename(c.name), c.adjusted) << c.name.toStdString();
    EXPECT_EQ(readAll(tree.OpenFile(c.name)), c.content) << c.name.toStdString();
  }
  // LocalFilename maps a tree name to the base folder with slashes; an absolute name passes
  // through.
  EXPECT_EQ(tree.LocalFilename("pics\\a.png"), data + "pics/a.png");
  EXPECT_EQ(tree.LocalFilename("/abs/x"), "/abs/x");
}

TEST_F(FileTree, SearchMergesLooseFilesAndContainers) {
  pack("a.qvn", {{"one.fr3", ""}, {"two.fr3", ""}, {"both.fr3", ""}, {"sub\\deep.fr3", ""}});
  pack("b.qvn", {{"three.fr3", ""}, {"both.fr3", ""}, {"note.txt", ""}});
  writeFile(data + "one.fr3", "loose");
  writeFile(data + "zero.fr3", "loose");
  TSarnImageFiles tree;
  // With nothing mounted only loose files are found.
  EXPECT_EQ(FoundNames(tree, data + "*.fr3"), QStringList({"one.fr3", "zero.fr3"}));
  tree.Open(data + "*.qvn", true);
  // Loose files first, then each container's entries in name order, a before b; a loose name hides
  // the same entry in a container, but both.fr3 in two containers appears twice, and sub\deep.fr3
  // matches because the mask does not stop at a backslash.
  EXPECT_EQ(FoundNames(tree, data + "*.fr3"),
            QStringList({"one.fr3", "zero.fr3", "both.fr3", "sub\\deep.fr3", "two.fr3", "both.fr3", "three.fr3"}));
  EXPECT_EQ(FoundNames(tree, data + "*.none"), QStringList());
  // A mask with no folder part still searches the containers.
  EXPECT_EQ(FoundNames(tree, "*.txt"), QStringList({"note.txt"}));
}

TEST_F(FileTree, OpenMountsEachFileOnceAndReportsFailures) {
  pack("a.qvn", {{"x", "x"}});
  pack("b.qvn", {{"y", "y"}});
  QStringList warnings;
  ImageFilesWarning = [&](const QString& text) { warnings << text; };
  TSarnImageFiles tree;
  // The result is false both when the files mount and when they were already mounted; GetFileList
  // shows each file once.
  EXPECT_FALSE(tree.Open(data + "*.qvn", true));
  EXPECT_FALSE(tree.Open(data + "*.qvn", true));
  TStringList list;
  tree.GetFileList(list);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_TRUE(warnings.isEmpty());

  writeFile(data + "c.qvn", "not a container");
  writeFile(data + "d.qvn", "neither");
  // The third argument suppresses the warning for files that fail to load.
  tree.Open(data + "*.qvn", true, true);
  EXPECT_TRUE(warnings.isEmpty());
  tree.Open(data + "*.qvn", true);
  // Without it, one call's failures are joined into a single warning, one "Cannot load" line per
  // file separated by CR LF.
  EXPECT_EQ(warnings, QStringList({"Cannot load " + data + "c.qvn\r\nCannot load " + data + "d.qvn"}));
  EXPECT_TRUE(tree.alreadyLoaded(data + "a.qvn"));
  // alreadyLoaded compares the path with case, unlike file lookups.
  EXPECT_FALSE(tree.alreadyLoaded(data + "A.qvn"));
  ImageFilesWarning = nullptr;
}

TEST_F(FileTree, OpeningsAreLogged) {
  pack("a.qvn", {{"packed.txt", "p"}});
  writeFile(data + "loose.txt", "l");
  SetLogFileName(tmp.path() + "/tree");
  SetLogging(true);
  {
    // The tree lives only in this block, so it is destroyed before logging is turned off and the
    // log is read.
    TSarnImageFiles tree;
    tree.AddFile(data + "a.qvn", true);
    tree.OpenFile("loose.txt");
    tree.OpenFile("packed.txt");
    tree.OpenFile("absent.txt");
  }
  SetLogging(false);
  QFile f(LogFileName());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  // A loose file is logged as the local override, a packed one with its container's path, a
  // missing one as a failure.
  EXPECT_TRUE(text.contains("QVX.Opened File: loose.txt (localOverride file)"));
  EXPECT_TRUE(text.contains("QVX.Opened File: packed.txt (" + data + "a.qvn)"));
  EXPECT_TRUE(text.contains("QVX.Opened failed to open absent.txt"));
}

TEST_F(FileTree, LoadStringsFromTheGlobalTree) {
  pack("a.qvn", {{"lang\\list.txt", "one\r\ntwo\nthree"}});
  TSarnImageFiles tree;
  tree.AddFile(data + "a.qvn", true);
  // LoadStringsFromImageFiles reads through this global pointer; it is cleared at the end so no
  // later test sees a destroyed tree.
  GlobalImageFiles = &tree;
  TStringList sl;
  LoadStringsFromImageFiles(sl, "lang\\list.txt");
  // CR LF and LF both end a line.
  EXPECT_EQ(sl.ToQStringList(), QStringList({"one", "two", "three"}));
  // A missing name throws EFOpenError.
  EXPECT_THROW(LoadStringsFromImageFiles(sl, "lang\\none.txt"), EFOpenError);
  GlobalImageFiles = nullptr;
}

TEST_F(FileTree, PagesGetTheirSheetsAndPicturesInline) {
  const QByteArray png = QByteArray(100, '\x89');
  pack("a.qvn", {{"pages\\info.html", "<p>page</p>"},
                 {"pages\\style.css", "p{color:red}<link rel=\"stylesheet\" href=\"style.css\">"},
                 {"pages\\pics\\a.png", png},
                 {"pages\\clip.mp4", "mp4"}});
  writeFile(tmp.path() + "/outside.png", "secret");
  TSarnImageFiles tree;
  tree.AddFile(data + "a.qvn", true);
  const QString enc = QString::fromLatin1(png.toBase64());
  // 100 bytes give 136 base64 characters, so the expected address breaks once, after 76.
  const QString dataUrl = enc.left(76) + "\r\n" + enc.mid(76);
  struct Case {
    QString page;
    QString expected;
  } cases[] = {
      {"<img src=\"pics/a.png\" alt=x>", "<img src=\"data:image/png;base64," + dataUrl + "\" alt=x>"},
      {"<video src='clip.mp4'></video>", "<video src=\"data:video/mp4;base64,bXA0\"></video>"},
      {"<IMG src=\"pics/a.png\">", "<IMG src=\"pics/a.png\">"},
      {"<img src=\"file:///%basedir%pics/b.png\">", "<img src=\"file://" + data + "pics/b.png\">"},
      {"<img src=\"../../outside.png\">", "<img src=\"../../outside.png\">"},
      {"<img src=\"" + tmp.path() + "/outside.png\">", "<img src=\"" + tmp.path() + "/outside.png\">"},
      {"<img src=\"missing.png\"><img src=pics/a.png>",
       "<img src=\"missing.png\"><img src=\"data:image/png;base64," + dataUrl + "\">"},
      {"<LINK rel=\"StyleSheet\" href=\"style.css\"><p>",
       "<style>p{color:red}<link rel=\"stylesheet\" href=\"style.css\"></style><p>"},
      {"<link rel=\"stylesheet\" href=\"../../outside.png\">", "<link rel=\"stylesheet\" href=\"../../outside.png\">"},
      {"<img src=\"pics/a.png\"", "<img src=\"pics/a.png\""},
      // A name no file can have, or a pattern of names, is left as it is, and the page around it is still rewritten.
      {"<link rel=stylesheet href=\"*\"><img src=pics/*>", "<link rel=stylesheet href=\"*\"><img src=pics/*>"},
      {"<img src='a\"b.png'><img src=\"data:image/png;base64,AA\r\nAA\"><link rel=stylesheet href='x|y'><img src=pics/a.png>",
       "<img src='a\"b.png'><img src=\"data:image/png;base64,AA\r\nAA\"><link rel=stylesheet href='x|y'><img src=\"data:image/png;base64," +
           dataUrl + "\">"},
      // A tag begun inside another's text is none, whether that one is rewritten or not.
      {"<img src=\"pics/a.png\"<video src='clip.mp4'>",
       "<img src=\"data:image/png;base64," + dataUrl + "\"<video src='clip.mp4'>"},
      {"<img src=\"file:///%basedir%x<image src=pics/a.png>", "<img src=\"file:///%basedir%x<image src=pics/a.png>"},
      {"<img src=file:///%basedir%x<link rel=stylesheet href=style.css><style>",
       "<img src=\"file://" + data + "x<link\" rel=stylesheet href=style.css><style>"},
      {"<link rel=x <img src=pics/a.png>", "<link rel=x <img src=pics/a.png>"},
      // A sheet once; inside a style element a link is text; an unclosed style element holds the rest.
      {"<link rel=stylesheet href=style.css><p><link rel=stylesheet href=STYLE.css>",
       "<style>p{color:red}<link rel=\"stylesheet\" href=\"style.css\"></style><p><!---->"},
      {"<style>x<link rel=stylesheet href=style.css></style>", "<style>x<link rel=stylesheet href=style.css></style>"},
      {"<style <link rel=stylesheet href=style.css>", "<style <link rel=stylesheet href=style.css>"},
      {"<stylex><link rel=stylesheet href=style.css>",
       "<stylex><style>p{color:red}<link rel=\"stylesheet\" href=\"style.css\"></style>"},
  };
  // Each page is rewritten twice; the second pass must return the first result unchanged.
  for (const Case& c : cases) {
    const QString once = tree.InlineURL("pages\\info.html", c.page);
    EXPECT_EQ(once.toStdString(), c.expected.toStdString());
    EXPECT_EQ(tree.InlineURL("pages\\info.html", once).toStdString(), once.toStdString()) << "rewritten twice";
  }
  QString page;
  // LoadInlinedPage takes a tree name or a full path in the base folder, and fails for a missing
  // name and for a file outside the tree even though it exists on disk.
  EXPECT_TRUE(tree.LoadInlinedPage("pages\\info.html", page));
  EXPECT_EQ(page, "<p>page</p>");
  EXPECT_FALSE(tree.LoadInlinedPage("pages\\none.html", page));
  EXPECT_FALSE(tree.LoadInlinedPage(tmp.path() + "/outside.png", page));
  EXPECT_TRUE(tree.LoadInlinedPage(data + "pages/info.html", page));
}

} // namespace
