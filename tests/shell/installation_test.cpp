// The installation: `cmake --install` to a fresh prefix puts both programs in one program folder with the
// installation's settings, the desktop's menu entry and icon, and the demo content in the all-users folder the
// machine's users share; the installed program starts on it in two users' homes, the second without a download, and
// the installed updater runs from the same folder.
#include "RealProgram.h"
#include "WaitFor.h"
#include "WindowTitles.h"
#include "platform/rtl/TextFiles.h"
#include "platform/sys/IpcWindows.h"
#include "shell/ShellMessages.h"
#include "shell/Startup.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

QString Read(const QString& file) {
  return ReadTextFile(file, 1 << 20);
}

// Starts the installed program in the home, with no data folder named, waits for its main window and closes it.
void StartAndClose(TempHome& home, const QString& program) {
  QDir().mkpath(home.path("run"));
  QFile::setPermissions(home.path("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  home.set("XDG_RUNTIME_DIR", home.path("run"));
  home.set("QT_QPA_PLATFORM", "xcb");
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedChannels);
  p.start(program, {"--Logging", "--Logfile", home.path("log")});
  ASSERT_TRUE(p.waitForStarted(10000));
  HWND window = 0;
  ASSERT_TRUE(WaitFor(
      [&] { return (window = FindWindow(kMainWindowClass, UserFile(home))) != 0 || p.state() == QProcess::NotRunning; },
      90000));
  ASSERT_NE(window, HWND(0)) << "the installed program ended before its main window showed: "
                             << WindowTitles().join(", ").toStdString();
  ASSERT_TRUE(WaitFor([&] { return !TStartupLock::IsStarting(p.processId()); }, 60000));
  SendMessage(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0);
}

} // namespace

TEST(Installation, BothProgramsTheContentAndTheMenuEntryServeTwoHomes) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs the X display of the test run";
  static int argc = 1;
  static char name[] = "installation_test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  QTemporaryDir prefix;
  QProcess install;
  install.start("cmake", {"--install", VELMORA_BINARY_DIR, "--prefix", prefix.path()});
  ASSERT_TRUE(install.waitForFinished(300000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

  const QString programs = prefix.path() + "/lib/velmora";
  const QString shared = prefix.path() + "/var/lib/velmora";
  const QString data = shared + "/VelmoraV1/Run";
  for (const QString& file : {programs + "/Velmora", programs + "/VelmoraUpdate"})
    EXPECT_TRUE(QFileInfo(file).isExecutable()) << file.toStdString();
  EXPECT_TRUE(Read(programs + "/Installation.conf").contains("\nCommonDataFolder=" + shared + "\n"));
  const QString entry = Read(prefix.path() + "/share/applications/velmora.desktop");
  EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
  EXPECT_TRUE(entry.contains("\nExec=\"" + programs + "/Velmora\"\n")) << entry.toStdString();
  EXPECT_TRUE(entry.contains("\nIcon=velmora\n"));
  EXPECT_TRUE(QFileInfo::exists(prefix.path() + "/share/icons/hicolor/scalable/apps/velmora.svg"));
  // The content and the update cache are the installation's to write; only the shared thumbnails are the group's,
  // who keep what is made in them the group's and cannot remove one another's.
  const struct {
    QString folder;
    unsigned mode;
  } folders[] = {{shared, 0755}, {data, 0755}, {shared + "/VelmoraV1/updates", 0755},
                 {shared + "/VelmoraV1/thumbCache", 03775}};
  for (const auto& f : folders) {
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(f.folder).constData(), &st), 0) << f.folder.toStdString();
    EXPECT_EQ(st.st_mode & 07777, f.mode) << f.folder.toStdString();
  }
  // The content names its album where it was installed; the record of the initial files lies beside it.
  EXPECT_TRUE(Read(data + "/Velmora.mvi").contains("\"" + data + "/DemoAlbum\""));
  EXPECT_EQ(QDir(shared + "/VelmoraV1/updates").entryList({"Initial*.upd"}, QDir::Files).size(), 1);

  // Two users' homes: each starts the installed program on the shared content. A missing initial download would
  // end the start with "Download problem" (the demo's server is no server).
  for (const char* user : {"first", "second"}) {
    SCOPED_TRACE(user);
    TempHome home;
    ASSERT_NO_FATAL_FAILURE(StartAndClose(home, programs + "/Velmora"));
    EXPECT_FALSE(QFileInfo::exists(home.path("data") + "/VelmoraV1")) << "the per-user folder took the all-users role";
    EXPECT_TRUE(QFileInfo::exists(UserFile(home)));
  }
  EXPECT_EQ(QDir(shared + "/VelmoraV1/updates").entryList({"Initial*.upd"}, QDir::Files).size(), 1);

  // The installed updater runs from the program folder, where the main program looks for it.
  TempHome home;
  home.set("QT_QPA_PLATFORM", "xcb");
  QProcess updater;
  updater.setProcessChannelMode(QProcess::MergedChannels);
  updater.start(programs + "/VelmoraUpdate",
                {"-n", "Velmora", "-d", programs, "--Logging", "--Logfile", home.path("updater")});
  ASSERT_TRUE(updater.waitForStarted(10000));
  EXPECT_TRUE(WaitFor(
      [&] {
        const QStringList titles = WindowTitles();
        return titles.contains("Velmora Update") || titles.contains("Update completed");
      },
      60000))
      << "windows: " << WindowTitles().join(", ").toStdString() << "; the updater "
      << (updater.state() == QProcess::NotRunning ? "ended with " + std::to_string(updater.exitCode()) : "runs")
      << "; its output: " << updater.readAll().toStdString()
      << "; its log: " << (QFileInfo::exists(home.path("updater")) ? Read(home.path("updater")).toStdString() : "none");
  updater.kill();
  updater.waitForFinished(20000);
}
