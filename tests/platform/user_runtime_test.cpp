// The user's private folder of sockets and hand-over files, and the shared memory kept in it: the folder is used
// only while nobody else can enter or replace it, and what stands in it under a name is trusted only when it is
// this user's plain file.
#include "TempHome.h"
#include "platform/sys/SharedMemory.h"
#include "platform/sys/UserRuntime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Another user, for the cases that need one: only root can hand a folder to it.
constexpr uid_t kOther = 65534;

mode_t ModeOf(const QString& path) {
  struct stat st {};
  return lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

void Chmod(const QString& path, mode_t mode) {
  ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

} // namespace

TEST(PrivateRuntimeFolder, MadeForTheUserAloneAndRefusedWhenOthersCouldReachIt) {
  TempHome home;
  const QString run = home.path("run");
  home.set("XDG_RUNTIME_DIR", run);
  QDir().mkpath(run);
  Chmod(run, 0700);

  // Made in the runtime folder, for the user alone.
  QString why;
  EXPECT_EQ(PrivateRuntimeFolder(&why), run + "/velmora");
  EXPECT_TRUE(why.isEmpty());
  EXPECT_EQ(ModeOf(run + "/velmora"), mode_t(0700));

  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* reason; // empty: the folder is used
  } cases[] = {
      {"a runtime folder others may read", [&] { Chmod(run, 0755); }, ""},
      {"a runtime folder others may write", [&] { Chmod(run, 0777); }, "writable by other users"},
      {"a shared folder with the sticky bit", [&] { Chmod(run, 01777); }, ""},
      {"our folder opened to others", [&] { Chmod(run + "/velmora", 0755); }, "open to other users"},
      {"a link in our folder's place",
       [&] {
         QDir(run + "/velmora").removeRecursively();
         QDir().mkpath(run + "/elsewhere");
         Chmod(run + "/elsewhere", 0700);
         ASSERT_TRUE(QFile::link(run + "/elsewhere", run + "/velmora"));
       },
       "not a folder"},
      {"a file in our folder's place",
       [&] {
         QFile::remove(run + "/velmora");
         QFile file(run + "/velmora");
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
       },
       "not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    why.clear();
    const QString folder = PrivateRuntimeFolder(&why);
    if (*c.reason) {
      EXPECT_TRUE(folder.isEmpty());
      EXPECT_TRUE(why.endsWith(QString::fromLatin1(c.reason))) << why.toStdString();
    } else {
      EXPECT_EQ(folder, run + "/velmora") << why.toStdString();
    }
    Chmod(run, 0700);
    if (QFileInfo(run + "/velmora").isDir() && !QFileInfo(run + "/velmora").isSymLink()) Chmod(run + "/velmora", 0700);
  }

  // Without a runtime folder, or with one that is not an absolute folder: the temporary folder.
  for (const char* value : {"", "relative/run", "/no/such/folder"}) {
    SCOPED_TRACE(value);
    home.set("XDG_RUNTIME_DIR", QString::fromLatin1(value));
    EXPECT_EQ(PrivateRuntimeFolder(), QDir::tempPath() + QStringLiteral("/velmora-%1").arg(geteuid()));
  }
}

TEST(PrivateRuntimeFolder, AFolderOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
  TempHome home;
  const QString run = home.path("run");
  home.set("XDG_RUNTIME_DIR", run);
  QDir().mkpath(run + "/velmora");
  Chmod(run + "/velmora", 0700);
  ASSERT_EQ(chown(QFile::encodeName(run + "/velmora").constData(), kOther, kOther), 0);
  QString why;
  EXPECT_TRUE(PrivateRuntimeFolder(&why).isEmpty());
  EXPECT_TRUE(why.endsWith("owned by another user")) << why.toStdString();
  // A runtime folder of another user is no place for ours either.
  QDir(run + "/velmora").removeRecursively();
  ASSERT_EQ(chown(QFile::encodeName(run).constData(), kOther, kOther), 0);
  EXPECT_TRUE(PrivateRuntimeFolder(&why).isEmpty());
  EXPECT_TRUE(why.endsWith("owned by another user")) << why.toStdString();
}

// The memory stands in the private folder: a leftover is replaced, and what is not the user's plain file under the
// name is never read.
TEST(SharedMemory, OnlyTheUsersOwnPlainFileIsRead) {
  TempHome home;
  home.set("XDG_RUNTIME_DIR", home.path("run"));
  QDir().mkpath(home.path("run"));
  const QString name = QStringLiteral("Local\\Probe.sideload");
  const QString file = PrivateRuntimeFolder() + "/shm.Local_Probe.sideload";

  {
    auto memory = TSharedMemory::Create(name, 8);
    std::memcpy(memory->Data(), "12345678", 8);
    EXPECT_EQ(ModeOf(file), mode_t(0600));
    auto reader = TSharedMemory::Open(name);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->Size(), 8u);
    EXPECT_EQ(std::memcmp(reader->Data(), "12345678", 8), 0);
  }
  EXPECT_FALSE(QFileInfo::exists(file)) << "the creator removes it";
  EXPECT_EQ(TSharedMemory::Open(name), nullptr);

  // A leftover of a run that ended without cleaning up is replaced.
  {
    QFile left(file);
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write("old");
  }
  auto memory = TSharedMemory::Create(name, 4);
  ASSERT_NE(TSharedMemory::Open(name), nullptr);
  EXPECT_EQ(TSharedMemory::Open(name)->Size(), 4u);
  memory.reset();

  // A pipe or a link under the name is not opened (and a pipe does not hold the reader up).
  ASSERT_EQ(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
  EXPECT_EQ(TSharedMemory::Open(name), nullptr);
  QFile::remove(file);
  QFile target(home.path("target"));
  ASSERT_TRUE(target.open(QIODevice::WriteOnly));
  target.write("target");
  target.close();
  ASSERT_TRUE(QFile::link(home.path("target"), file));
  EXPECT_EQ(TSharedMemory::Open(name), nullptr);
  // Made anew, the link goes and the file it pointed at is left as it was.
  TSharedMemory::Create(name, 2).reset();
  EXPECT_EQ(QFileInfo(home.path("target")).size(), 6);

  // Sizes: nothing, and more than a reader takes, are refused.
  EXPECT_THROW(TSharedMemory::Create(name, 0), ESharedMemoryError);
  EXPECT_THROW(TSharedMemory::Create(name, TSharedMemory::MaxSize + 1), ESharedMemoryError);
  EXPECT_NO_THROW(TSharedMemory::Create(name, TSharedMemory::MaxSize));
}

TEST(SharedMemory, WithoutAPrivateFolderNothingIsMade) {
  TempHome home;
  home.set("XDG_RUNTIME_DIR", home.path("run"));
  QDir().mkpath(home.path("run"));
  Chmod(home.path("run"), 0777);
  try {
    TSharedMemory::Create(QStringLiteral("Local\\Probe.sideload"), 8);
    ADD_FAILURE() << "made beside other users";
  } catch (const ESharedMemoryError& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains("writable by other users")) << e.what();
  }
  EXPECT_EQ(TSharedMemory::Open(QStringLiteral("Local\\Probe.sideload")), nullptr);
}
