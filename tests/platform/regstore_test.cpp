/*
 * Tests the settings store against real hive files under a fresh TempHome per test: where the
 * hives live and their modes, round trips of each value kind, keys and deletion, the machine hive
 * that is only read, refused text, and whole files after a failed write, a batch or several
 * writing processes. The fixture's writeMachine lays down the machine hive directly, since every
 * attempt to open it for writing through TRegistry is expected to fail.
 */
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Streams.h"
#include "platform/sys/Registry.h"
#include "tests/platform/TempHome.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Absolute path with a leading backslash; tests cut it or add to it to reach its parent and
// sibling keys.
const QString kKey = "\\Software\\Norvane\\Velmora\\V1";

class RegStoreTest : public ::testing::Test {
protected:
  TempHome home;
  QString userFile() const { return RegistryHiveFileName(HKEY_CURRENT_USER); }
  QString machineFile() const { return RegistryHiveFileName(HKEY_LOCAL_MACHINE); }
  // The folder is made first so the machine hive exists before TRegistry reads it.
  void writeMachine(const QByteArray& text) {
    QDir().mkpath(QFileInfo(machineFile()).absolutePath());
    WriteFileAtomic(machineFile(), text);
  }
};

} // namespace

TEST_F(RegStoreTest, HivesFollowTheXdgFolders) {
  EXPECT_EQ(userFile(), home.path("config/Norvane/registry/HKCU.reg"));
  EXPECT_EQ(machineFile(), home.path("xdg/Norvane/registry/HKLM.reg"));
}

// The user's settings name patients: the file and the folders made for it are the user's alone, whatever the umask
// and the mode the file had.
TEST_F(RegStoreTest, TheUsersSettingsAreTheUsersAlone) {
  // A mask of 022 alone would give 0755 folders and a 0644 file, so the 0700 and 0600 checked
  // below must come from the store; the old mask is put back at the end.
  const mode_t oldMask = umask(022);
  const auto mode = [](const QString& path) {
    struct stat st;
    // A failed stat answers 07777, a mode no expectation matches, so a missing path fails the
    // check.
    return stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 07777u;
  };
  ASSERT_EQ(chmod(QFile::encodeName(home.path("config")).constData(), 0755), 0);
  TRegistry r;
  ASSERT_TRUE(r.OpenKey(kKey, true));
  r.WriteString("Session", "Smith");
  EXPECT_EQ(mode(home.path("config")), 0755u) << "a folder that was there keeps its mode";
  EXPECT_EQ(mode(home.path("config/Norvane")), 0700u);
  EXPECT_EQ(mode(home.path("config/Norvane/registry")), 0700u);
  EXPECT_EQ(mode(userFile()), 0600u);
  // The file is loosened by hand; the next write must tighten it back to 0600.
  ASSERT_EQ(chmod(QFile::encodeName(userFile()).constData(), 0644), 0);
  r.WriteString("Session", "Jones");
  EXPECT_EQ(mode(userFile()), 0600u);
  umask(oldMask);
}

TEST_F(RegStoreTest, KindsSurviveTheFile) {
  {
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(kKey, true));
    // Quotes, backslashes and non-ASCII letters all need escaping in the file's quoted strings.
    r.WriteString("Text", "a \"quoted\" C:\\path, ünï");
    r.WriteString("Lines", "one\r\ntwo");
    // Four characters, two of them NUL, which must survive instead of ending the string.
    r.WriteString("Nuls", QString::fromUtf8("a\0b\0", 4));
    r.WriteExpandString("Folder", "%APPDATA%\\Velmora");
    r.WriteInteger("Count", -2);
    r.WriteBinaryData("Flag", QByteArray(1, 1));
    // The empty name is the key's default value, read back below with ReadString("").
    r.WriteString("", "default value");
  }
  const QByteArray file = ReadFileBytes(userFile(), 1 << 20);
  EXPECT_TRUE(file.startsWith("Windows Registry Editor Version 5.00\r\n"));
  EXPECT_TRUE(file.contains("[HKEY_CURRENT_USER\\Software\\Norvane\\Velmora\\V1]\r\n"));
  // -2 stored as an unsigned 32-bit word is 0xfffffffe.
  EXPECT_TRUE(file.contains("\"Count\"=dword:fffffffe\r\n"));
  EXPECT_TRUE(file.contains("\"Flag\"=hex:01\r\n"));

  // Another writer's copy of the file replaces ours: the next read sees it.
  WriteFileAtomic(userFile(), file + "\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n\"X\"=\"y\"\r\n");
  TRegistry r;
  // The path differs from the written one only in case, so key lookup must ignore case;
  // GetDataType("text") below does the same for value names.
  ASSERT_TRUE(r.OpenKeyReadOnly("\\software\\NORVANE\\velmora\\v1"));
  EXPECT_EQ(r.GetDataType("text"), rdString);
  EXPECT_EQ(r.ReadString("Text"), "a \"quoted\" C:\\path, ünï");
  EXPECT_EQ(r.ReadString("Lines"), "one\r\ntwo");
  EXPECT_EQ(r.ReadString("Nuls"), QString::fromUtf8("a\0b\0", 4));
  EXPECT_EQ(r.GetDataType("Folder"), rdExpandString);
  EXPECT_EQ(r.ReadString("Folder"), "%APPDATA%\\Velmora");
  EXPECT_EQ(r.ReadInteger("Count"), -2);
  EXPECT_EQ(r.ReadBinaryData("Flag"), QByteArray(1, 1));
  EXPECT_EQ(r.ReadString(""), "default value");
  EXPECT_THROW(r.ReadInteger("Text"), ERegistryException);
  EXPECT_THROW(r.ReadString("Missing"), ERegistryException);
  // Names come back in the order they were written, the default value last.
  EXPECT_EQ(r.GetValueNames(), (QStringList{"Text", "Lines", "Nuls", "Folder", "Count", "Flag", ""}));
  EXPECT_TRUE(r.KeyExists("\\Software\\Other"));
  EXPECT_THROW(r.WriteString("Text", "x"), ERegistryException); // opened read-only
}

TEST_F(RegStoreTest, KeysSubkeysAndDeletion) {
  TRegistry r;
  EXPECT_FALSE(r.OpenKey("\\Software\\Norvane\\Velmora", false));
  for (const char* k : {"V3", "V10", "Vx"}) {
    // Dropping the last three characters, "\V1", leaves the parent key, so V3, V10 and Vx become
    // siblings.
    ASSERT_TRUE(r.OpenKey(kKey.left(kKey.size() - 3) + "\\" + k, true));
    r.WriteInteger("N", 1);
  }
  ASSERT_TRUE(r.OpenKeyReadOnly("\\Software\\Norvane\\Velmora"));
  // Names sort as text, not as numbers: "V10" comes before "V3" because '1' sorts before '3'.
  EXPECT_EQ(r.GetKeyNames(), (QStringList{"V10", "V3", "Vx"}));
  ASSERT_TRUE(r.OpenKey("V3", false)); // relative to the open key
  EXPECT_EQ(r.CurrentPath(), "\\Software\\Norvane\\Velmora\\V3");
  // "n" matches the value written as "N"; the second delete finds nothing and answers false.
  EXPECT_TRUE(r.DeleteValue("n"));
  EXPECT_FALSE(r.DeleteValue("n"));
  EXPECT_TRUE(r.DeleteKey("\\Software\\Norvane\\Velmora\\V10"));
  EXPECT_FALSE(r.KeyExists("\\Software\\Norvane\\Velmora\\V10"));
  EXPECT_TRUE(r.KeyExists("\\Software\\Norvane\\Velmora\\V3"));
  // Deleting a key takes all its subkeys with it, while its parent stays.
  EXPECT_TRUE(r.DeleteKey("\\Software\\Norvane"));
  EXPECT_FALSE(r.KeyExists("\\Software\\Norvane\\Velmora\\Vx"));
  EXPECT_TRUE(r.KeyExists("\\Software"));
}

TEST_F(RegStoreTest, MachineHiveIsOnlyRead) {
  // A comment line, a hex value continued over two lines, a UTF-16 expandable string and a
  // multi-string; the last is read but reported as rdUnknown.
  writeMachine("Windows Registry Editor Version 5.00\r\n\r\n; set by the installer\r\n"
               "[HKEY_LOCAL_MACHINE\\Software\\Norvane\\Velmora]\r\n"
               "\"InstalledVersion\"=\"1.0\"\r\n\"Blob\"=hex:01,02,\\\r\n  03\r\n"
               "\"Path\"=hex(2):25,00,41,00,25,00,00,00\r\n\"Multi\"=hex(7):61,00,00,00,00,00\r\n");
  const QByteArray before = ReadFileBytes(machineFile(), 1 << 20);
  TRegistry m(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(m.OpenKey("\\Software\\Norvane\\Velmora", true));
  EXPECT_FALSE(m.OpenKey("\\Software\\Norvane\\New", true));
  ASSERT_TRUE(m.OpenKeyReadOnly("\\Software\\Norvane\\Velmora"));
  EXPECT_EQ(m.ReadString("InstalledVersion"), "1.0");
  EXPECT_EQ(m.ReadBinaryData("Blob"), QByteArray("\x01\x02\x03"));
  EXPECT_EQ(m.ReadString("Path"), "%A%");
  EXPECT_EQ(m.GetDataType("Multi"), rdUnknown);
  // Reading and the refused write attempts leave the machine hive byte for byte as it was.
  EXPECT_EQ(ReadFileBytes(machineFile(), 1 << 20), before);
}

TEST_F(RegStoreTest, TextOutOfTheFormatIsRefused) {
  // Refused in turn: a dword that is not hex, text without the header line, and a section under
  // another root.
  EXPECT_THROW(
      ParseRegistryFile("Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\Software]\r\n\"A\"=dword:xyz\r\n",
                        "HKEY_CURRENT_USER"),
      ERegistryException);
  EXPECT_THROW(ParseRegistryFile("[HKEY_CURRENT_USER\\A]\r\n", "HKEY_CURRENT_USER"), ERegistryException);
  EXPECT_THROW(
      ParseRegistryFile("Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\A]\r\n", "HKEY_CURRENT_USER"),
      ERegistryException);
}

TEST_F(RegStoreTest, InterruptedWriteLeavesTheOldFile) {
  TRegistry r;
  ASSERT_TRUE(r.OpenKey(kKey, true));
  r.WriteString("Kept", "old");
  const QByteArray before = ReadFileBytes(userFile(), 1 << 20);

  // A write that cannot finish (the file-size limit stands in for a full disk or a crash).
  struct rlimit old;
  // The file-size limit is set 16 bytes above the current file, far below the 100000-character
  // value; SIGXFSZ is ignored so the oversized write fails with an error instead of ending the
  // process. Both are restored before checking.
  getrlimit(RLIMIT_FSIZE, &old);
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = {rlim_t(before.size() + 16), old.rlim_max};
  setrlimit(RLIMIT_FSIZE, &small);
  EXPECT_ANY_THROW(r.WriteString("Big", QString(100000, 'x')));
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(ReadFileBytes(userFile(), 1 << 20), before);
  // No temporary file may stay beside the hive after the failed replace.
  EXPECT_EQ(QDir(QFileInfo(userFile()).absolutePath()).entryList({"HKCU.reg.tmp*"}, QDir::Files), QStringList());
  // The in-memory settings also keep the old state, without the value that failed.
  EXPECT_EQ(r.ReadString("Kept"), "old");
  EXPECT_FALSE(r.ValueExists("Big"));
}

// Changes made in a batch are read back at once but reach the file in one replace when the batch ends; meanwhile
// the file keeps its old contents and stays locked against other writers.
TEST_F(RegStoreTest, BatchWritesTheFileOnceWhenItEnds) {
  TRegistry r;
  ASSERT_TRUE(r.OpenKey(kKey, true));
  r.WriteString("Kept", "old");
  r.WriteInteger("Gone", 1);
  const QByteArray before = ReadFileBytes(userFile(), 1 << 20);
  {
    TRegistryBatch batch;
    {
      // Ending the inner batch writes nothing; only the end of the outer batch replaces the file.
      TRegistryBatch inner;
      for (int i = 0; i < 24; ++i)
        r.WriteInteger(QString("v%1").arg(i), i);
    }
    r.WriteString("Kept", "new");
    EXPECT_TRUE(r.DeleteValue("Gone"));
    EXPECT_EQ(r.ReadString("Kept"), "new");
    EXPECT_EQ(r.ReadInteger("v23"), 23);
    EXPECT_EQ(ReadFileBytes(userFile(), 1 << 20), before);
    // Another writer's lock (one of its own on the lock file) is refused while the batch lasts.
    const int fd = ::open(QFile::encodeName(userFile() + ".lock").constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
  }
  const QByteArray after = ReadFileBytes(userFile(), 1 << 20);
  EXPECT_TRUE(after.contains("\"Kept\"=\"new\"\r\n"));
  // 23 in hex is 17.
  EXPECT_TRUE(after.contains("\"v23\"=dword:00000017\r\n"));
  EXPECT_FALSE(after.contains("\"Gone\""));
  EXPECT_EQ(QDir(QFileInfo(userFile()).absolutePath()).entryList({"HKCU.reg.tmp*"}, QDir::Files), QStringList());
}

TEST_F(RegStoreTest, ConcurrentWritersKeepEachOthersValues) {
  TRegistry r;
  ASSERT_TRUE(r.OpenKey(kKey, true));
  constexpr int kWriters = 4, kValues = 15;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    // Each child writes through its own TRegistry; the key already exists in the file, so it opens
    // it without creating it.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      TRegistry own;
      bool ok = own.OpenKey(kKey, false);
      for (int i = 0; ok && i < kValues; ++i)
        own.WriteInteger(QString("w%1_%2").arg(w).arg(i), w * 100 + i);
      // _exit ends the child without running the exit handlers it copied from the test process.
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Four writers of fifteen values each give 60 names; any write lost to an overlapping replace
  // shows here.
  EXPECT_EQ(r.GetValueNames().size(), kWriters * kValues);
  for (int w = 0; w < kWriters; ++w)
    for (int i = 0; i < kValues; ++i)
      EXPECT_EQ(r.ReadInteger(QString("w%1_%2").arg(w).arg(i)), w * 100 + i);
}
