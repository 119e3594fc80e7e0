// The settings store when the world is not as it should be: a lock another process keeps, a damaged
// hive, a folder that cannot be written. The settings keep working as far as they can and the user is
// told once.
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Streams.h"
#include "platform/sys/Registry.h"
#include "platform/sys/RegistryLock.h"
#include "platform/sys/RegistryNotices.h"
#include "tests/platform/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

const QString kKey = "\\Software\\Norvane\\Velmora\\V1";
const QByteArray kHeader = "Windows Registry Editor Version 5.00\r\n";

// The lock of a hive taken through a descriptor of its own, as another process would hold it.
class HeldLock {
public:
  explicit HeldLock(const QString& hiveFile) {
    QDir().mkpath(QFileInfo(hiveFile).absolutePath());
    fFd = ::open(QFile::encodeName(hiveFile + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_EQ(::flock(fFd, LOCK_EX | LOCK_NB), 0);
  }
  ~HeldLock() { Release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  void Release() {
    if (fFd >= 0) ::close(fFd);
    fFd = -1;
  }

private:
  int fFd = -1;
};

class RegistryFaults : public ::testing::Test {
protected:
  void SetUp() override {
    SetRegistryNoticeReceiver([this](const QString& title, const QString& text) { notices << title + ": " + text; });
  }
  void TearDown() override {
    SetRegistryNoticeReceiver({});
    SetRegistryLockWait({});
  }
  QString userFile() const { return RegistryHiveFileName(HKEY_CURRENT_USER); }
  void writeUser(const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(userFile()).absolutePath());
    WriteFileAtomic(userFile(), bytes);
  }
  QStringList keptFiles() const {
    return QDir(QFileInfo(userFile()).absolutePath()).entryList({"HKCU.reg.*.damaged"}, QDir::Files);
  }
  // The wait for the lock runs on a clock of the test: each pause moves it on, and onPause may act then.
  void simulateLockWait(std::chrono::milliseconds limit, std::function<void()> onPause = {}) {
    SetRegistryLockWait({limit, [this, onPause](std::chrono::milliseconds step) {
                           EXPECT_GT(step, 0ms); // every attempt that fails is followed by a real pause
                           waited += step;
                           if (onPause) onPause();
                         }});
  }

  TempHome home;
  QStringList notices;
  std::chrono::milliseconds waited{0};
};

// A hive whose one value, of letters x only, fills the file to exactly size bytes.
QByteArray hiveOfSize(qint64 size) {
  const QByteArray head = kHeader + "[HKEY_CURRENT_USER\\Software]\r\n\"Pad\"=\"";
  const QByteArray tail = "\"\r\n";
  return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
}

} // namespace

TEST_F(RegistryFaults, HeldLockLeavesTheSettingsReadOnlyForTheRun) {
  {
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(kKey, true));
    r.WriteString("Kept", "as stored");
  }
  HeldLock other(userFile());
  simulateLockWait(2000ms);

  TRegistry r;
  EXPECT_FALSE(r.OpenKey(kKey, true));
  EXPECT_EQ(waited, 2000ms);
  ASSERT_TRUE(r.OpenKeyReadOnly(kKey));
  EXPECT_EQ(r.ReadString("Kept"), "as stored");
  EXPECT_THROW(r.WriteString("Kept", "changed"), ERegistryException);

  // Later changes of the run give up at once, and the user is not told again.
  EXPECT_FALSE(TRegistry().OpenKey(kKey, false));
  EXPECT_FALSE(TRegistry().DeleteKey(kKey));
  EXPECT_EQ(waited, 2000ms);
  ASSERT_EQ(notices.size(), 1);
  EXPECT_TRUE(notices[0].startsWith("Settings are read-only: ")) << notices[0].toStdString();
  EXPECT_TRUE(notices[0].contains(userFile() + ".lock")) << notices[0].toStdString();

  // Read-only stays for the run, also once the other process let go.
  other.Release();
  EXPECT_FALSE(TRegistry().OpenKey(kKey, false));
  EXPECT_EQ(notices.size(), 1);
}

TEST_F(RegistryFaults, LockLetGoWithinTheWaitIsTaken) {
  struct Case {
    const char* name;
    std::chrono::milliseconds releaseAt; // on the test's clock; above the limit: never
    bool taken;
  } cases[] = {
      {"at the first pause", 50ms, true},
      {"at the last pause", 1000ms, true},
      {"never", 1050ms, false},
  };
  for (const Case& c : cases) {
    TempHome caseHome;
    notices.clear();
    waited = 0ms;
    HeldLock other(userFile());
    simulateLockWait(1000ms, [&] {
      if (waited >= c.releaseAt) other.Release();
    });
    TRegistry r;
    EXPECT_EQ(r.OpenKey(kKey, true), c.taken) << c.name;
    EXPECT_EQ(waited, std::min(c.releaseAt, 1000ms)) << c.name;
    EXPECT_EQ(notices.size(), c.taken ? 0 : 1) << c.name;
    if (c.taken) {
      r.WriteInteger("Saved", 7);
      EXPECT_TRUE(ReadFileBytes(userFile(), 1 << 20).contains("\"Saved\"=dword:00000007")) << c.name;
    }
  }
}

TEST_F(RegistryFaults, DamagedHiveIsKeptAsideAndStartedAfresh) {
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* reason; // empty: the file is sound
  } cases[] = {
      {"garbage", QByteArray::fromHex("7f454c46020101000000") + " binary", "line 1: not a registry file"},
      {"unterminated string", kHeader + "[HKEY_CURRENT_USER\\Software]\r\n\"A\"=\"no end\r\n", "line 3: string value"},
      {"unterminated section", kHeader + "[HKEY_CURRENT_USER\\Software\r\n\"A\"=dword:00000001\r\n",
       "line 2: key line"},
      {"over the size limit", hiveOfSize(kMaxRegistryFileSize + 1), "larger than the limit"},
      {"at the size limit", hiveOfSize(kMaxRegistryFileSize), ""},
  };
  for (const Case& c : cases) {
    TempHome caseHome;
    notices.clear();
    writeUser(c.bytes);
    TRegistry r;
    if (!*c.reason) {
      ASSERT_TRUE(r.OpenKeyReadOnly("\\Software")) << c.name;
      EXPECT_EQ(r.ReadString("Pad"), QString(c.bytes.count('x'), 'x')) << c.name;
      EXPECT_TRUE(keptFiles().isEmpty()) << c.name;
      EXPECT_TRUE(notices.isEmpty()) << c.name;
      continue;
    }
    ASSERT_TRUE(r.OpenKey(kKey, true)) << c.name;
    r.WriteString("ThisRun", "kept");
    const QStringList kept = keptFiles();
    ASSERT_EQ(kept.size(), 1) << c.name;
    EXPECT_TRUE(QRegularExpression("^HKCU\\.reg\\.\\d{8}-\\d{6}\\.damaged$").match(kept[0]).hasMatch()) << c.name;
    const QString keptPath = QFileInfo(userFile()).absolutePath() + '/' + kept[0];
    EXPECT_EQ(ReadFileBytes(keptPath, kMaxRegistryFileSize + 1), c.bytes) << c.name;

    // This run's settings are in a fresh hive, which the next run reads.
    const TRegHive fresh = ParseRegistryFile(ReadFileBytes(userFile(), 1 << 20), "HKEY_CURRENT_USER");
    ASSERT_TRUE(fresh.contains(kKey.mid(1).toUpper())) << c.name;
    EXPECT_EQ(fresh[kKey.mid(1).toUpper()].values.value(0).text, "kept") << c.name;

    ASSERT_EQ(notices.size(), 1) << c.name;
    EXPECT_TRUE(notices[0].startsWith("Settings file damaged: ")) << notices[0].toStdString();
    for (const QString& part : {userFile(), keptPath, QString(c.reason)})
      EXPECT_TRUE(notices[0].contains(part))
          << c.name << ": " << notices[0].toStdString() << " lacks " << part.toStdString();
  }
}

TEST_F(RegistryFaults, DamageFoundByAReaderIsKeptAsideToo) {
  writeUser("not a hive");
  TRegistry r;
  EXPECT_FALSE(r.OpenKeyReadOnly(kKey));
  EXPECT_EQ(keptFiles().size(), 1);
  EXPECT_FALSE(QFile::exists(userFile()));
  ASSERT_TRUE(r.OpenKey(kKey, true));
  r.WriteInteger("N", 1);
  EXPECT_EQ(r.ReadInteger("N"), 1);
  EXPECT_EQ(notices.size(), 1);
}

TEST_F(RegistryFaults, DamagedHiveUnderAHeldLockIsLeftUntouched) {
  const QByteArray damaged = kHeader + "[HKEY_CURRENT_USER\\Software]\r\n\"A\"=dword:xyz\r\n";
  writeUser(damaged);
  HeldLock other(userFile());
  simulateLockWait(100ms);
  TRegistry r;
  EXPECT_FALSE(r.OpenKey("\\Software", true));
  EXPECT_FALSE(r.OpenKeyReadOnly("\\Software"));
  EXPECT_FALSE(r.KeyExists("\\Software"));
  EXPECT_EQ(ReadFileBytes(userFile(), 1 << 20), damaged);
  EXPECT_TRUE(keptFiles().isEmpty());
  ASSERT_EQ(notices.size(), 2);
  EXPECT_TRUE(notices[0].startsWith("Settings are read-only: ")) << notices[0].toStdString();
  EXPECT_TRUE(notices[1].startsWith("Settings file cannot be read: ")) << notices[1].toStdString();
  EXPECT_TRUE(notices[1].contains("line 3: dword value")) << notices[1].toStdString();
}

TEST_F(RegistryFaults, DamagedMachineHiveIsNeitherMovedNorTold) {
  const QString machine = RegistryHiveFileName(HKEY_LOCAL_MACHINE);
  QDir().mkpath(QFileInfo(machine).absolutePath());
  WriteFileAtomic(machine, "garbage");
  TRegistry m(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(m.OpenKeyReadOnly("\\Software"));
  EXPECT_EQ(ReadFileBytes(machine, 1 << 20), "garbage");
  EXPECT_TRUE(notices.isEmpty());
}

TEST_F(RegistryFaults, UnwritableFolderIsToldOnce) {
  // The folder of the hive cannot be made: a file stands where its parent should be (a test that runs as
  // root cannot be kept out of a folder by its permissions).
  const QString blocker = home.path("config/Norvane");
  ASSERT_TRUE(QFile(blocker).open(QIODevice::WriteOnly));
  SetRegistryNoticeReceiver({}); // not installed yet: the notice waits for it

  TRegistry r;
  EXPECT_FALSE(r.OpenKey(kKey, true));
  EXPECT_FALSE(r.OpenKeyReadOnly(kKey));
  EXPECT_FALSE(r.OpenKey(kKey, true));
  EXPECT_TRUE(notices.isEmpty());
  SetRegistryNoticeReceiver([this](const QString& title, const QString& text) { notices << title + ": " + text; });
  ASSERT_EQ(notices.size(), 1);
  EXPECT_TRUE(notices[0].startsWith("Settings cannot be saved: ")) << notices[0].toStdString();
  EXPECT_TRUE(notices[0].contains(userFile())) << notices[0].toStdString();
  EXPECT_TRUE(notices[0].contains("Not a directory")) << notices[0].toStdString();
  EXPECT_FALSE(r.OpenKey(kKey, true));
  EXPECT_EQ(notices.size(), 1);

  // Once the folder can be made, the settings are saved again.
  ASSERT_TRUE(QFile::remove(blocker));
  ASSERT_TRUE(r.OpenKey(kKey, true));
  r.WriteString("Back", "yes");
  EXPECT_EQ(r.ReadString("Back"), "yes");
  EXPECT_EQ(notices.size(), 1);
}
