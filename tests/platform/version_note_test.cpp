// The version note of the program files, read without running them.
#include "platform/sys/VersionInfo.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Two versions are equal only when both the ms and ls halves match, so whole versions can be
// compared in one expression.
bool operator==(const TFileVersion& a, const TFileVersion& b) {
  return a.ms() == b.ms() && a.ls() == b.ls();
}

// The path is fixed when the test is compiled, from the build folder the build passes in as
// VELMORA_BINARY_DIR.
const QString kProgram = QStringLiteral(VELMORA_BINARY_DIR "/shell/Velmora");

TEST(VersionNote, TheBuiltProgramCarriesTheBuildsVersion) {
  if (!QFile::exists(kProgram)) GTEST_SKIP() << "the program is not built";
  EXPECT_TRUE(ReadProgramFileVersion(kProgram) == BuildFileVersion());
  // This test program links the same layer, so it carries the note too.
  EXPECT_TRUE(ReadProgramFileVersion(QStringLiteral("/proc/self/exe")) == BuildFileVersion());
}

// Copies of the running test program cut in half or to its first 64 bytes, plain text and an empty
// file each must give zero in both halves, as must a path that does not exist.
TEST(VersionNote, FilesWithoutANoteGiveZero) {
  QTemporaryDir dir;
  QFile program(QStringLiteral("/proc/self/exe"));
  ASSERT_TRUE(program.open(QIODevice::ReadOnly));
  const QByteArray bytes = program.readAll();
  struct {
    const char* name;
    QByteArray content;
  } cases[] = {
      {"cut", bytes.left(bytes.size() / 2)},
      {"head", bytes.left(64)},
      {"text", "not a program"},
      {"empty", QByteArray()},
  };
  for (const auto& c : cases) {
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.content);
    f.close();
    const TFileVersion v = ReadProgramFileVersion(path);
    // The OR of the two halves is zero only when both are zero.
    EXPECT_EQ(v.ms() | v.ls(), 0u) << c.name;
  }
  EXPECT_EQ(ReadProgramFileVersion(dir.filePath(QStringLiteral("missing"))).ms(), 0u);
}

} // namespace
