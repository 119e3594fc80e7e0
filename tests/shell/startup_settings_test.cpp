// A start whose settings file another process keeps locked, or that is damaged: the start completes and
// the user is told once, in the shell's box.
#include "MainWindowRun.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Streams.h"
#include "platform/sys/Registry.h"
#include "platform/sys/RegistryLock.h"
#include "platform/sys/RegistryNotices.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TEST(StartupSettings, ALockedOrDamagedSettingsFileIsToldOnceAndTheStartCompletes) {
  struct Case {
    const char* name;
    bool locked; // else damaged
    const char* box;
  } cases[] = {
      {"locked", true, "Settings are read-only: "},
      {"damaged", false, "Settings file damaged: "},
  };
  for (const Case& c : cases) {
    MainWindowRun run; // the window of an earlier start, only built: it made the settings file
    run.Destroy();
    const QString hive = RegistryHiveFileName(HKEY_CURRENT_USER);
    ASSERT_TRUE(QFile::exists(hive)) << c.name;
    int lockFd = -1;
    if (c.locked) {
      lockFd = ::open(QFile::encodeName(hive + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      ASSERT_EQ(::flock(lockFd, LOCK_EX | LOCK_NB), 0) << c.name;
    } else {
      WriteFileAtomic(hive, "not a settings file");
    }
    // The wait for the lock runs on no clock: it is over at once.
    SetRegistryLockWait({std::chrono::milliseconds(3000), [](std::chrono::milliseconds) {}});

    run.w = new TfVelmora(Application());
    EXPECT_TRUE(run.Create()) << c.name << ": " << run.boxes.join('\n').toStdString();
    EXPECT_TRUE(run.Show()) << c.name;
    EXPECT_EQ(run.boxes.filter("Settings").size(), 1) << c.name << ": " << run.boxes.join('\n').toStdString();
    ASSERT_EQ(run.boxes.filter(c.box).size(), 1) << c.name << ": " << run.boxes.join('\n').toStdString();
    EXPECT_TRUE(run.boxes.filter(c.box)[0].contains(hive)) << c.name;
    if (!c.locked) {
      // The settings of this run live in a fresh file.
      const TRegHive fresh = ParseRegistryFile(ReadFileBytes(hive, 1 << 20), "HKEY_CURRENT_USER");
      EXPECT_TRUE(fresh.contains("SOFTWARE\\NORVANE\\VELMORA")) << c.name;
    }

    run.Destroy();
    if (lockFd >= 0) ::close(lockFd);
    SetRegistryNoticeReceiver({});
    SetRegistryLockWait({});
  }
}
