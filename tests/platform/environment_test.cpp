/*
 * Tests of the system layer, each run against a fresh TempHome so the process's home and XDG
 * variables point into a temporary folder. The Windows-style variables and special folder numbers
 * are checked against the XDG places they derive from, as is the parsing of XDG_CONFIG_DIRS. Other
 * tests check the listing of processes and their modules, the version data the build writes, and
 * the processor name and memory figures against /proc and sysconf.
 */
#include "platform/sys/Environment.h"
#include "platform/sys/Processes.h"
#include "platform/sys/SystemInfo.h"
#include "platform/sys/VersionInfo.h"
#include "tests/platform/TempHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(Environment, FoldersFollowTheXdgPlaces) {
  TempHome home;
  // TempHome unset TEMP, so setting it here checks that a value already present wins over the
  // derived one.
  home.set("TEMP", "/kept/as/set");
  // A fresh account: the data folder (behind PUBLIC, where the log goes) does not exist yet.
  ASSERT_TRUE(QDir(home.path("data")).removeRecursively());
  // InitEnvironment has to create the data folder itself, and without group or other permission
  // bits.
  InitEnvironment();
  EXPECT_TRUE(QDir(home.path("data")).exists());
  const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::WriteOther | QFile::ExeOther;
  EXPECT_FALSE(QFile::permissions(home.path("data")) & others) << "private to the user";
  struct Case {
    const char* variable;
    QString want;
  };
  // Each Windows-style variable maps onto a TempHome folder: the profile onto home, roaming data
  // onto config, and the local, common and public places all onto data.
  const Case cases[] = {
      {"USERPROFILE", home.path("home")}, {"APPDATA", home.path("config")}, {"LOCALAPPDATA", home.path("data")},
      {"ProgramData", home.path("data")}, {"PUBLIC", home.path("data")},    {"TMP", home.path("tmp")},
      {"TEMP", "/kept/as/set"},           {"comspec", "/bin/sh"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetEnvironmentVariable(c.variable), c.want) << c.variable;
  // The lookup ignores case, as "comspec" above also shows.
  EXPECT_EQ(GetEnvironmentVariable("appdata"), home.path("config"));
  EXPECT_FALSE(IsEnvironmentVariableSet("VELMORA_SURELY_UNSET"));

  EXPECT_EQ(SpecialFolderPath(CSIDL_APPDATA), home.path("config"));
  EXPECT_EQ(SpecialFolderPath(CSIDL_COMMON_APPDATA), home.path("data"));
  EXPECT_EQ(SpecialFolderPath(CSIDL_PROFILE), home.path("home"));
  EXPECT_EQ(SpecialFolderPath(CSIDL_DESKTOPDIRECTORY), home.path("home/Desktop"));
  // A folder number with no mapping gives an empty path, not an error.
  EXPECT_EQ(SpecialFolderPath(12345), "");
  QFile dirs(home.path("config/user-dirs.dirs"));
  ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
  // Once user-dirs.dirs names the desktop, $HOME in it is expanded and that folder replaces the
  // default home/Desktop.
  dirs.write("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  dirs.close();
  EXPECT_EQ(SpecialFolderPath(CSIDL_DESKTOPDIRECTORY), home.path("home/Schreibtisch"));
}

TEST(Environment, SystemConfigFoldersKeepTheAbsoluteOnes) {
  TempHome home;
  const struct {
    const char* value;
    QStringList want;
  } cases[] = {
      {"", {"/etc/xdg"}},
      {"relative:only", {"/etc/xdg"}},
      {"relative:/a/b/::/c", {"/a/b", "/c"}},
  };
  for (const auto& c : cases) {
    home.set("XDG_CONFIG_DIRS", c.value);
    EXPECT_EQ(SystemConfigFolders(), c.want) << c.value;
  }
}

TEST(Processes, ListsThisProgramWithItsModules) {
  const QString self = ProgramFilePath();
  ASSERT_TRUE(self.endsWith("platform_environment_test"));
  bool found = false;
  // Only the entry with this process's pid decides the result, and its executable must match
  // ProgramFilePath.
  for (const TProcessEntry& p : ListProcesses())
    if (p.pid == getpid()) found = p.exePath == self;
  EXPECT_TRUE(found);
  const QStringList modules = ProcessModules(getpid());
  EXPECT_TRUE(modules.contains(self));
  EXPECT_TRUE(std::any_of(modules.begin(), modules.end(), [](const QString& m) { return m.contains("libQt6Core"); }));
  // A request to end pid 0 is refused rather than attempted.
  EXPECT_EQ(EndProcess(0, 0), TEndOutcome::eoRefused);
}

TEST(VersionInfo, FromTheBuild) {
  const TFileVersion v = BuildFileVersion();
  // ms() holds the major number in its high 16 bits and the minor in the low ones, so 1.0 gives
  // 0x10000.
  EXPECT_EQ(v.ms(), 0x10000u); // 1.0, as the build's project version says
  const TStringList t = VersionStringTable("/opt/velmora/VelmoraUpdate");
  EXPECT_EQ(t.Values("CompanyName"), "Norvane");
  EXPECT_EQ(t.Values("ProductName"), "Velmora");
  EXPECT_EQ(t.Values("FileVersion"), "1.0.0.0");
  EXPECT_EQ(t.Values("OriginalFilename"), "VelmoraUpdate");
}

TEST(SystemInfo, ProcessorNameAndMemoryInMiB) {
  const QString cpu = ProcessorNameText();
  QFile info("/proc/cpuinfo");
  // The name is only checked where /proc/cpuinfo has a "model name" line; elsewhere an empty
  // result is allowed.
  if (info.open(QIODevice::ReadOnly) && info.readAll().contains("model name")) {
    EXPECT_FALSE(cpu.isEmpty());
    EXPECT_FALSE(cpu.startsWith(' ') || cpu.startsWith(':') || cpu.endsWith('\n')) << cpu.toStdString();
  }
  int64_t available = -1, total = -1;
  ASSERT_TRUE(PhysicalMemoryMiB(available, total));
  // Pages times page size, in MiB; for example 4194304 pages of 4096 bytes give 16384. The 2 MiB
  // margin absorbs rounding.
  const int64_t pagesMiB = int64_t(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE) / (1024 * 1024);
  EXPECT_NEAR(double(total), double(pagesMiB), 2.0);
  EXPECT_GT(available, 0);
  EXPECT_LE(available, total);
}
