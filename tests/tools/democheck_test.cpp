/*
 * Checks CheckContent and the built demo data. In FindsEachBrokenRule, each case edits one
 * fragment of kContent, parses the result into a TXML document, and hands its VELMORA element to
 * CheckContent together with a mounted container set. The case expects exactly one problem string,
 * or none for the unchanged text. TheBuiltDataFolderIsComplete reads the demo folder laid out by
 * the build. It checks the header and bytes of Velmora.mvi, the DemoAlbum files and the Demo.qvn
 * container.
 */
#include "tools/democheck/DemoCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Unchanged, this document yields no problems. Each case below replaces one fragment that occurs
// once in it, so only that rule breaks.
const char* kContent = R"(<?xml version="1.0"?>
<VELMORA>
  <MOVIES><MOVIE Name="A" MOVIE="a.mp4"/><MOVIE Name="B" MOVIE="b.mp4" THUMBNAIL="%basedir%x.jpg"/></MOVIES>
  <MOVIEGROUPS><MOVIEGROUP Name="G"><MOVIE Name="A"/><MOVIE Name="B"/></MOVIEGROUP></MOVIEGROUPS>
  <PRESENTATIONS><PRESENTATION Name="P"><MOVIE Name="A" COUNT="2"/></PRESENTATION></PRESENTATIONS>
  <FEATURES><FEATURE Name="F" PREVIEW="a.mp4"><PRESENTATION Name="P"/><PRESENTATION Name="Gone"/></FEATURE></FEATURES>
  <USERDEFAULT><SEQUENCES><SEQUENCE Name="S"><MOVIE Name="B"/></SEQUENCE></SEQUENCES></USERDEFAULT>
</VELMORA>
)";

void touch(const QString& path, const QByteArray& data = {}) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

TEST(DemoCheck, FindsEachBrokenRule) {
  QTemporaryDir tmp;
  touch(tmp.filePath("a.mp4"));
  touch(tmp.filePath("b.mp4"));
  // An empty container: mounting it makes its folder the base folder of the loose files.
  touch(tmp.filePath("base.qvn"), QByteArray("Sarn2FileSystem ") + QByteArray(9, '\0'));
  // CheckContent looks up each referenced file in this container set and in the data folder, as
  // the expected problem texts name both places.
  TSarnImageFiles files;
  ASSERT_TRUE(files.AddFile(tmp.filePath("base.qvn"), true));
  struct Case {
    QString from, to, problem;
  } cases[] = {
      {"", "", ""},
      {"<MOVIE Name=\"B\"/></MOVIEGROUP>", "<MOVIE Name=\"b\"/></MOVIEGROUP>",
       "MOVIE \"b\" in MOVIEGROUP \"G\" differs in case from its target"},
      {"<MOVIE Name=\"B\"/></SEQUENCE>", "<MOVIE Name=\"C\"/></SEQUENCE>",
       "MOVIE \"C\" in SEQUENCE \"S\" names nothing"},
      {"<MOVIE Name=\"B\" MOVIE", "<MOVIE Name=\"a\" MOVIE=\"a.mp4\"/><MOVIE Name=\"B\" MOVIE",
       "Duplicate name: MOVIE \"a\" in MOVIES"},
      {"MOVIE=\"b.mp4\"", "MOVIE=\"c.mp4\"",
       "MOVIE \"B\": MOVIE \"c.mp4\" is neither in a container nor in the data folder"},
      {"PREVIEW=\"a.mp4\"", "PREVIEW=\"z.png\"",
       "FEATURE \"F\": PREVIEW \"z.png\" is neither in a container nor in the data folder"},
      {"<PRESENTATION Name=\"Gone\"/>", "<PRESENTATION Name=\"p\"/>",
       "PRESENTATION \"p\" in FEATURE \"F\" differs in case from its target"},
  };
  for (const Case& c : cases) {
    TXML doc;
    // An empty from with an empty to leaves the text as it is, which gives the baseline case. In
    // the duplicate case, the inserted "a" clashes with the existing "A", so names count as
    // duplicates regardless of case.
    doc.XMLFromString(QString(kContent).replace(c.from, c.to));
    const QStringList problems = CheckContent(*doc.GetFirstElementByName("VELMORA"), files);
    // On failure, the replacement text is printed to tell the cases apart.
    EXPECT_EQ(problems, c.problem.isEmpty() ? QStringList() : QStringList({c.problem})) << c.to.toStdString();
  }
}

TEST(DemoCheck, TheBuiltDataFolderIsComplete) {
  const QString data = QString(VELMORA_BINARY_DIR) + "/demo/data/";
  QFile f(data + "Velmora.mvi");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the build lays out the demo data folder";
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1"));
  // Fails on NUL bytes and, where char is signed, on any byte of 0x80 or above.
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) { return c > 0; })) << "ASCII only";
  // The build must have substituted this placeholder.
  EXPECT_FALSE(bytes.contains("@DEMO_ALBUM_FOLDER@"));
  EXPECT_EQ(QDir(data + "DemoAlbum").entryList(QDir::Files).size(), 4);
  // The path inside the container uses backslash separators.
  TSarnFileSystem demo(data + "Demo.qvn", true);
  EXPECT_EQ(demo.FileVersion(), 1);
  EXPECT_TRUE(demo.FileExists("movies\\open.mp4"));
}

} // namespace
