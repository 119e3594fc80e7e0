// Writes and reads in a folder that other users may change: an entry planted there (a link to one of the user's
// files, another user's file or folder, a pipe) is refused and reported, never written or read through; the
// user's own entries are written as anywhere else.
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/SharedFolder.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const uid_t kStranger = 54321; // a second user, who owns nothing else on this machine

class SharedFolder : public ::testing::Test {
protected:
  SharedFolder() {
    QDir().mkpath(Path("shared"));
    QDir().mkpath(Path("mine"));
    chmod(Name("shared").constData(), 01777);
    chmod(Name("mine").constData(), 0700);
    WriteFileAtomic(Path("mine/letter.txt"), "precious");
  }
  QString Path(const QString& name) const { return root.filePath(name); }
  QByteArray Name(const QString& name) const { return QFile::encodeName(Path(name)); }
  QTemporaryDir root;
};

TEST_F(SharedFolder, WhoMayMakeEntriesInAFolder) {
  EXPECT_TRUE(IsSharedFolder(Name("shared")));
  EXPECT_FALSE(IsSharedFolder(Name("mine")));
  EXPECT_TRUE(IsSharedFolder(Name("missing")));
  if (geteuid() != 0) GTEST_SKIP() << "folders of another user or group need root";
  QDir().mkpath(Path("theirs"));
  chmod(Name("theirs").constData(), 0755);
  ASSERT_EQ(chown(Name("theirs").constData(), kStranger, getegid()), 0);
  EXPECT_TRUE(IsSharedFolder(Name("theirs")));
  const group* users = getgrnam("users");
  if (!users) GTEST_SKIP() << "no group users";
  chmod(Name("mine").constData(), 0770);
  ASSERT_EQ(chown(Name("mine").constData(), geteuid(), users->gr_gid), 0);
  EXPECT_TRUE(IsSharedFolder(Name("mine"))) << "writable by a group of other users";
}

TEST_F(SharedFolder, PlantedEntriesAreRefusedNeverWrittenOrReadThrough) {
  const auto link = [this](const QString& target) {
    return [this, target](const QString& path) { ASSERT_TRUE(QFile::link(Path(target), path)); };
  };
  const auto strangers = [](const QString& path) { ASSERT_EQ(lchown(QFile::encodeName(path).constData(), kStranger, 0), 0); };
  const struct {
    const char* what;
    bool needsRoot;
    std::function<void(const QString&)> plant;
    bool readRefused; // reading it is refused too (another user's file may be read)
  } cases[] = {
      {"a link to a file of the user", false, link("mine/letter.txt"), true},
      {"a link to where a file of the user would go", false, link("mine/new.txt"), true},
      {"a link of another user", true,
       [&](const QString& path) {
         link("mine/letter.txt")(path);
         strangers(path);
       },
       true},
      {"a file of another user", true,
       [&](const QString& path) {
         WriteFileAtomic(path, "theirs");
         strangers(path);
       },
       false},
      {"a folder of another user", true,
       [&](const QString& path) {
         QDir().mkpath(path);
         strangers(path);
       },
       true},
      {"a pipe", false, [](const QString& path) { ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0666), 0); }, true},
  };
  int i = 0;
  for (const auto& c : cases) {
    if (c.needsRoot && geteuid() != 0) continue; // planting as another user needs root
    const QString path = Path(QStringLiteral("shared/%1.xml").arg(++i));
    c.plant(path);
    try {
      WriteFileAtomic(path, "written");
      ADD_FAILURE() << c.what << ": written";
    } catch (const EFCreateError& e) {
      EXPECT_TRUE(e.Message().contains(path)) << c.what << ": " << e.Message().toStdString();
    }
    EXPECT_THROW(::close(OpenOwnFile(path)), EFCreateError) << c.what;
    if (c.readRefused) {
      EXPECT_THROW(ReadFileBytes(path, 1 << 10), EFOpenError) << c.what;
    }
    EXPECT_EQ(ReadFileBytes(Path("mine/letter.txt"), 1 << 10), "precious") << c.what;
    EXPECT_FALSE(QFile::exists(Path("mine/new.txt"))) << c.what;
    EXPECT_EQ(QDir(Path("shared")).entryList({"*.tmp-*"}, QDir::Files | QDir::Hidden).size(), 0) << c.what;
  }
  // The user's own entries: replaced, and opened where they end.
  WriteFileAtomic(Path("shared/own.xml"), "first");
  WriteFileAtomic(Path("shared/own.xml"), "second");
  EXPECT_EQ(ReadFileBytes(Path("shared/own.xml"), 1 << 10), "second");
  const int fd = OpenOwnFile(Path("shared/own.xml"));
  EXPECT_EQ(::write(fd, "+", 1), 1);
  ::close(fd);
  EXPECT_EQ(ReadFileBytes(Path("shared/own.xml"), 1 << 10), "second+");
  ::close(OpenOwnFile(Path("shared/made.xml")));
  EXPECT_TRUE(QFileInfo(Path("shared/made.xml")).isFile());
}

} // namespace
