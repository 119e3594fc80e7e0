// Another start and the instances already running: who is asked to end, who is left alone, and that
// a running one is found, and never ended, however slowly it answers.
// Last the real program: a request to end closes it the normal way.
#include "RealProgram.h"
#include "WaitFor.h"
#include "platform/sys/EndRequest.h"
#include "platform/sys/IpcWindows.h"
#include "shell/ShellMessages.h"
#include "shell/Sideload.h"
#include "shell/StalledInstances.h"
#include "shell/Startup.h"
#include "tools/demoinitial/DemoInitialFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const QString kProgram = QStringLiteral(VELMORA_BINARY_DIR "/shell/Velmora");
const QString kDemoData = QStringLiteral(VELMORA_BINARY_DIR "/demo/data");
// The user file the slow child's window stands for.
const QString kUserFile = QStringLiteral("/home/slow/.config/VelmoraV1/Velmora.mvs");

void EnsureApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "shell_stalled_instances_test";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
}

// A window that takes every message and does nothing.
class TQuietWindow : public IMessageTarget {
public:
  void WndProc(TMessage&) override {}
};

} // namespace

TEST(StalledInstances, WhoIsAskedToEndAndWhoIsLeftAlone) {
  TProcessSource source;
  source.List = [] {
    QVector<TProcessEntry> list;
    for (qint64 pid : {0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19})
      list.append({pid, ""});
    return list;
  };
  source.Modules = [](qint64 pid) -> QStringList {
    switch (pid) {
    case 11:
      return {"/lib/libc.so.6", "/OPT/velmora/VELMORA"};
    case 14:
      return {"/opt/other/Velmora"};
    case 15:
      return {}; // unreadable
    default:
      return {"/opt/velmora/Velmora"};
    }
  };
  source.SameUser = [](qint64 pid) { return pid != 12; };
  source.Starting = [](qint64 pid) { return pid == 13; };
  source.Reachable = [](qint64 pid) { return pid == 16 || pid == 17; }; // 16 answers slowly; 17 is stopped
  source.Stopped = [](qint64 pid) { return pid == 17; };
  QList<qint64> asked;
  source.End = [&](qint64 pid) {
    asked << pid;
    return pid == 18 ? TEndOutcome::eoStillRunning : pid == 19 ? TEndOutcome::eoRefused : TEndOutcome::eoEnded;
  };
  QStringList reports;
  const TStalledScan scan =
      EndStalledInstances("/opt/velmora/Velmora", 10, source,
                          [&](const QString& text, const QString& title) { reports << title + "|" + text; });
  EXPECT_EQ(asked, QList<qint64>({11, 18, 19}));
  EXPECT_EQ(scan.Ended, QList<qint64>({11}));
  EXPECT_EQ(scan.Stopped, QList<qint64>({17, 18})) << "one that does not end when asked is never killed";
  EXPECT_EQ(scan.Refused, QList<qint64>({19}));
  EXPECT_EQ(reports, QStringList({"Velmora already running|Velmora is already running but stopped (process 17).\r\n"
                                  "Let it go on or end it, then start Velmora again.",
                                  "Velmora already running|Velmora is already running and did not end when asked "
                                  "(process 18).\r\nIt may still be saving or waiting for an answer: finish there or "
                                  "end it, then start Velmora again.",
                                  "Velmora already running|Velmora is already running but not showing its window.\r\n"
                                  "Recommend killing process 19"}));
}

// Runs only as the child process of the test below, which asks for it by name (disabled otherwise): a
// main window whose main thread hangs until its input ends.
TEST(StalledInstances, DISABLED_SlowChild) {
  EnsureApplication();
  TQuietWindow window;
  const HWND handle = AllocateHWnd(&window);
  ASSERT_TRUE(RegisterWindowClass(QString::fromLatin1(kMainWindowClass), kUserFile, handle, HandOverEndpoint()));
  char line[8];
  while (std::fgets(line, sizeof line, stdin)) {
  }
  UnregisterWindowClass(QString::fromLatin1(kMainWindowClass), kUserFile);
  DeallocateHWnd(handle);
}

TEST(StalledInstances, ARunningInstanceIsFoundAndKeptHoweverSlow) {
  EnsureApplication();
  TempHome home;
  home.set("XDG_RUNTIME_DIR", home.path("run"));
  QDir().mkpath(home.path("run"));
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=StalledInstances.DISABLED_SlowChild", "--gtest_also_run_disabled_tests"});
  ASSERT_TRUE(child.waitForStarted(10000));
  const qint64 pid = child.processId();
  const QString windowClass = QString::fromLatin1(kMainWindowClass);
  ASSERT_TRUE(
      WaitFor([&] { return HasWindowEndpoint(windowClass, kUserFile) || child.state() != QProcess::Running; }, 20000));
  ASSERT_EQ(child.state(), QProcess::Running);

  // Its main thread hangs; the window is found all the same, so a start would hand over to it.
  EXPECT_NE(FindWindow(windowClass, kUserFile), HWND(0));
  EXPECT_EQ(FindWindow(windowClass, kUserFile + "x"), HWND(0)) << "another user file's start does not find it";
  // Had it not been found, the scan would still leave it running.
  TProcessSource source = LiveProcessSource(kUserFile);
  source.List = [pid] { return QVector<TProcessEntry>{{pid, ""}}; };
  QList<qint64> asked;
  source.End = [&](qint64 p) {
    asked << p;
    return TEndOutcome::eoEnded;
  };
  const QString programFile = QCoreApplication::applicationFilePath();
  const TStalledScan scan = EndStalledInstances(programFile, getpid(), source, {});
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_TRUE(scan.Ended.isEmpty() && scan.Stopped.isEmpty());

  child.closeWriteChannel();
  child.waitForFinished(20000);
}

TEST(StalledInstances, ARequestToEndClosesTheProgramTheNormalWay) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs the X display of the test run";
  ASSERT_TRUE(QFile::exists(kProgram));
  EnsureApplication();
  TempHome home;
  home.set("XDG_RUNTIME_DIR", home.path("run"));
  QDir().mkpath(home.path("run"));
  home.set("QT_QPA_PLATFORM", "xcb");
  WriteInitialUpdate(kDemoData, ProgramDownloadFolder());
  QProcess program;
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(kProgram, {"-p", kDemoData});
  ASSERT_TRUE(program.waitForStarted(10000));
  ASSERT_TRUE(WaitFor([&] { return FindWindow(QString::fromLatin1(kMainWindowClass), UserFile(home)) != 0; }, 60000))
      << "the main window did not show";
  // The request to end is caught from the end of the start-up on (the window can be found a little earlier).
  ASSERT_TRUE(WaitFor([&] { return !TStartupLock::IsStarting(program.processId()); }, 60000));

  kill(pid_t(program.processId()), SIGTERM);
  ASSERT_TRUE(program.waitForFinished(30000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_TRUE(QFile::exists(home.path("config") + "/VelmoraV1/Velmora.mvs"));
}
