// Both programs when something goes wrong: a fatal signal leaves its headline and the named frames in the log
// (the frames named by a fresh process, not inside the crashed one), and a start that fails before any window
// says so in a box when a display is there, and on stderr alone when there is none.
#include "RealProgram.h"
#include "WaitFor.h"
#include "WindowTitles.h"
#include "platform/rtl/TextFiles.h"
#include "platform/sys/IpcWindows.h"
#include "shell/ShellMessages.h"
#include "shell/Startup.h"

#include <QDir>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kProgram = QStringLiteral(VELMORA_BINARY_DIR "/shell/Velmora");
const QString kUpdater = QStringLiteral(VELMORA_BINARY_DIR "/updater/VelmoraUpdate");

// The text of the one log file of the base; empty while there is none.
QString LogOf(const QString& base) {
  const QFileInfo info(base);
  const QStringList files = QDir(info.path()).entryList({info.fileName() + " *.log"}, QDir::Files);
  return files.size() == 1 ? ReadTextFile(QDir(info.path()).filePath(files[0]), 1 << 20) : QString();
}

class ProgramFailures : public ::testing::Test {
protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs the X display of the test run";
    PrepareProgramHome(home, kDemoData);
  }

  std::unique_ptr<QProcess> Start(const QString& program, const QStringList& args) {
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    p->start(program, args);
    EXPECT_TRUE(p->waitForStarted(10000));
    return p;
  }

  // Sends the signal and checks what the program left: the headline, then its own frames by name (ownFrame: the
  // start of one; the signal may come deep in the toolkit's painting, where the frames kept end before main).
  void ExpectCrashTrace(QProcess& program, int sig, const QString& base, const QString& ownFrame) {
    ::kill(pid_t(program.processId()), sig);
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
    const QString log = LogOf(base);
    const QString headline = QString("Fatal error: signal %1 (%2)").arg(sig).arg(strsignal(sig));
    const int at = log.indexOf(headline);
    ASSERT_GE(at, 0) << log.toStdString();
    EXPECT_TRUE(log.mid(at).contains(ownFrame)) << log.toStdString();
    EXPECT_FALSE(log.contains("  at 0x")) << "frames left unnamed: " << log.toStdString();
  }

  TempHome home;
  const QString kDemoData = QStringLiteral(VELMORA_BINARY_DIR "/demo/data");
};

} // namespace

TEST_F(ProgramFailures, AFatalSignalLeavesTheNamedFramesInTheLog) {
  for (int sig : {SIGSEGV, SIGABRT}) {
    const QString base = home.path(QString("main-%1").arg(sig));
    auto program = Start(kProgram, {"-p", kDemoData, "--Logging", "--Logfile", base});
    HWND window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = FindWindow(kMainWindowClass, UserFile(home))) != 0; }, 60000));
    ASSERT_TRUE(WaitFor([&] { return !TStartupLock::IsStarting(program->processId()); }, 60000));
    ASSERT_NO_FATAL_FAILURE(ExpectCrashTrace(*program, sig, base, "  at Velmora: "));
  }
}

TEST_F(ProgramFailures, TheUpdaterLogsAndLeavesATraceToo) {
  // The updater's log switches work, and the log's first lines come before its window.
  const QString base = home.path("updater");
  auto updater = Start(kUpdater, {"-n", "Velmora", "--Logging", "--Logfile", base});
  ASSERT_TRUE(WaitFor([&] { return LogOf(base).contains("Logging level: 0x0000FFFF"); }, 60000));
  ASSERT_TRUE(WaitFor(
      [&] {
        const QStringList titles = WindowTitles();
        return titles.contains("Velmora Update") || titles.contains("Update completed");
      },
      60000))
      << WindowTitles().join(", ").toStdString();
  ASSERT_NO_FATAL_FAILURE(ExpectCrashTrace(*updater, SIGSEGV, base, "  at VelmoraUpdate: "));
}

TEST_F(ProgramFailures, AFailedStartIsShownInABoxWhenADisplayIsThere) {
  // A log folder that does not exist: the start cannot make its log file.
  const QStringList args = {"-p", kDemoData, "--Logging", "--Logfile", home.path("missing/folder/log")};
  for (const QString& program : {kProgram, kUpdater}) {
    const QString name = QFileInfo(program).fileName();
    QProcess offscreen;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    offscreen.setProcessEnvironment(env);
    offscreen.start(program, args);
    ASSERT_TRUE(offscreen.waitForFinished(60000));
    EXPECT_EQ(offscreen.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(offscreen.readAllStandardError());
    EXPECT_TRUE(said.startsWith(name + ": Cannot create file")) << said.toStdString();

    auto shown = Start(program, args);
    EXPECT_TRUE(WaitFor([&] { return WindowTitles().contains(name); }, 60000))
        << name.toStdString() << ": " << WindowTitles().join(", ").toStdString();
    EXPECT_EQ(shown->state(), QProcess::Running);
    shown->kill();
    shown->waitForFinished(20000);
  }
}
