/*
 * Exercises the native file system on a real temporary folder: wildcard searches with attribute
 * filters, DOS-packed file ages, open modes, folder creation and removal, and a recursive search.
 * Names match regardless of case and backslashes count as separators, so a path spelled with
 * different case or with backslashes reaches the file that exists on disk. The recursive search
 * runs through FindAllFirst, FindAllNext and FindAllClose, and a search is closed even when the
 * first call finds nothing.
 */
#include "foundation/files/GenericFileSystem.h"
#include "tests/foundation/FoundNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/time.h>

namespace {

// Makes the file and any missing parent folders; ASSERT_TRUE in a void helper returns only from
// the helper, so the calling test goes on.
void touch(const QString& path, const QByteArray& data = "x") {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

// The names a recursive search finds, in the order found.
QStringList foundEverywhere(TFileSystem& fs, const QString& mask) {
  QStringList names;
  TSearchRec sr;
  // Zero means sr holds a match; names are collected until FindAllNext reports no more.
  if (fs.FindAllFirst(mask, faNormal, sr) == 0) {
    do
      names << sr.Name;
    while (fs.FindAllNext(sr) == 0);
  }
  // Closed on both paths, including when nothing matched.
  fs.FindAllClose(sr);
  return names;
}

class NativeFiles : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    root = tmp.path() + '/';
  }
  QTemporaryDir tmp;
  QString root;
};

TEST_F(NativeFiles, MasksAttributesAndOtherCase) {
  touch(root + "a.txt");
  touch(root + "B.TXT");
  touch(root + "ab.jpg");
  touch(root + "noext");
  touch(root + ".hidden");
  touch(root + "Sub/inner.txt");
  // "*.txt" also takes B.TXT, so masks ignore case; "*.*" takes noext, so the dot is optional;
  // .hidden shows only with faHidden and Sub only with faDirectory; backslashes and wrong case in
  // the folder part still reach Sub; a missing folder gives an empty list, not an error.
  struct Case {
    QString mask;
    int attr;
    QStringList expected;
  } cases[] = {
      {"*.txt", faNormal, {"a.txt", "B.TXT"}},
      {"?b.jpg", faNormal, {"ab.jpg"}},
      {"*.*", faNormal, {"a.txt", "ab.jpg", "B.TXT", "noext"}},
      {"*.*", faNormal | faDirectory, {"a.txt", "ab.jpg", "B.TXT", "noext", "Sub"}},
      {"*", faHidden | faNormal, {".hidden", "a.txt", "ab.jpg", "B.TXT", "noext"}},
      {"A.TXT", faNormal, {"a.txt"}},
      {"sub\\*.TXT", faNormal, {"inner.txt"}},
      {"SUB/inner.txt", faNormal, {"inner.txt"}},
      {"missing\\*.*", faAnyFile, {}},
  };
  TNativeFileSystem native;
  for (const Case& c : cases)
    EXPECT_EQ(FoundNames(native, root + c.mask, c.attr), c.expected) << c.mask.toStdString();
  TSearchRec sr;
  // B.txt differs in case from B.TXT on disk yet is found; touch's one byte gives Size 1.
  ASSERT_EQ(FindFirst(root + "B.txt", faNormal, sr), 0);
  EXPECT_EQ(sr.Size, 1);
  EXPECT_EQ(sr.Attr, faNormal);
  FindClose(sr);
  // Each existing part takes the case found on disk; parts that do not exist, New and x.txt, keep
  // the case given, while backslashes still become slashes.
  EXPECT_EQ(ResolveFileCase(root + "SUB\\INNER.TXT"), root + "Sub/inner.txt");
  EXPECT_EQ(ResolveFileCase(root + "SUB\\New\\x.txt"), root + "Sub/New/x.txt");
}

TEST_F(NativeFiles, ExistsAgeAndTimes) {
  TNativeFileSystem& fs = GlobalNativeFileSystem();
  touch(root + "dated.bin");
  touch(root + "folder/x");
  // 17 May 2020 13:45:30 UTC
  struct timeval tv[2] = {{1589723130, 0}, {1589723130, 0}};
  ASSERT_EQ(utimes(QFile::encodeName(root + "dated.bin").constData(), tv), 0);
  // DOS packing: the high word holds the year counted from the format's base year (40), the month
  // (5) and the day (17); the low word holds hours (13), minutes (45) and seconds halved, so 30
  // becomes 15.
  const int dos = int(((40u << 9 | 5u << 5 | 17u) << 16) | (13u << 11 | 45u << 5 | 15u));
  EXPECT_EQ(fs.FileAge(root + "dated.bin"), dos);
  EXPECT_EQ(fs.FileAge(root + "DATED.BIN"), dos);
  // A missing file has age 0, and a name in other case finds the same file.
  EXPECT_EQ(fs.FileAge(root + "missing"), 0);
  EXPECT_TRUE(fs.FileExists(root + "dated.bin"));
  // FileExists is false for a folder.
  EXPECT_FALSE(fs.FileExists(root + "folder"));
  EXPECT_FALSE(fs.SetDateTime(root + "dated.bin", 0));
  EXPECT_EQ(fs.FreeSpace(), -1);
}

TEST_F(NativeFiles, OpenActions) {
  TNativeFileSystem& fs = GlobalNativeFileSystem();
  touch(root + "keep.txt", "content");
  // oaCreateIfNotExist opens an existing file without truncating it; oaCreateNever then finds it
  // despite the wrong case.
  EXPECT_EQ(fs.openStream(root + "keep.txt", oaCreateIfNotExist)->ReadAll(), "content");
  EXPECT_EQ(fs.openStream(root + "KEEP.TXT", oaCreateNever)->ReadAll(), "content");
  EXPECT_EQ(fs.openStream(root + "new.txt", oaCreateIfNotExist)->Size(), 0);
  EXPECT_TRUE(QFile::exists(root + "new.txt"));
  // oaCreateAlways truncates the existing keep.txt to empty.
  EXPECT_EQ(fs.openStream(root + "keep.txt", oaCreateAlways)->Size(), 0);
  // With oaCreateNever a missing file throws EFOpenError.
  EXPECT_THROW(fs.openStream(root + "absent.txt", oaCreateNever), EFOpenError);
  touch(root + "Sub/x");
  // SUB resolves to the existing Sub, so the file is made there rather than in a new folder.
  fs.openStream(root + "SUB\\made.txt", oaCreateAlways);
  EXPECT_TRUE(QFile::exists(root + "Sub/made.txt"));
}

TEST_F(NativeFiles, MkDirAndRm) {
  TNativeFileSystem& fs = GlobalNativeFileSystem();
  // An empty path counts as success.
  EXPECT_TRUE(fs.MkDir(""));
  EXPECT_TRUE(fs.MkDir(root + "one/two/three"));
  EXPECT_TRUE(QFileInfo(root + "one/two/three").isDir());
  // Rm removes an empty folder as well as a file, and returns false once the file is gone.
  EXPECT_TRUE(fs.Rm(root + "one/two/three"));
  EXPECT_FALSE(QFileInfo::exists(root + "one/two/three"));
  touch(root + "one/file");
  EXPECT_TRUE(fs.Rm(root + "one/file"));
  EXPECT_FALSE(QFileInfo::exists(root + "one/file"));
  EXPECT_FALSE(fs.Rm(root + "one/file"));
}

TEST_F(NativeFiles, RecursiveSearchIsBreadthFirst) {
  TNativeFileSystem& fs = GlobalNativeFileSystem();
  touch(root + "top.dat");
  touch(root + "a/first.dat");
  touch(root + "a/deep/third.dat");
  touch(root + "b/second.dat");
  touch(root + "b/other.txt");
  // Breadth first: the root's file, then the direct files of a and of b, then a/deep; other.txt
  // fails the mask.
  EXPECT_EQ(foundEverywhere(fs, root + "*.dat"), QStringList({"top.dat", "first.dat", "second.dat", "third.dat"}));
  TSearchRec sr;
  // No match gives nonzero, and the search is still closed.
  EXPECT_NE(fs.FindAllFirst(root + "*.none", faNormal, sr), 0);
  fs.FindAllClose(sr);
}

TEST_F(NativeFiles, RecursiveSearchListsALinkedFolderOnce) {
  // Two links back up make a loop that would double the folders to search at every level.
  TNativeFileSystem& fs = GlobalNativeFileSystem();
  touch(root + "top.dat");
  touch(root + "a/first.dat");
  // up and again point back to the root and b points to a, so each folder is reachable several
  // ways; each file must still be listed once.
  ASSERT_TRUE(QFile::link(root, root + "a/up"));
  ASSERT_TRUE(QFile::link(root, root + "a/again"));
  ASSERT_TRUE(QFile::link(root + "a", root + "b"));
  EXPECT_EQ(foundEverywhere(fs, root + "*.dat"), QStringList({"top.dat", "first.dat"}));
}

} // namespace
