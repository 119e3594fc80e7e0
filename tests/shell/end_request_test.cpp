// The real program asked from outside to end (a log-out's SIGTERM, a lost session's SIGHUP) while its close waits
// in the "Cannot save file" box on a full disk: it ends without asking again, and every file of the user stays
// whole, with no temporary file left beside it. A lost session or display saves what the user had, as a close does.
#include "RealProgram.h"
#include "WaitFor.h"
#include "WindowTitles.h"
#include "platform/sys/IpcWindows.h"
#include "shell/ShellMessages.h"
#include "shell/Startup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <sys/mount.h>

namespace {

const QString kProgram = QStringLiteral(VELMORA_BINARY_DIR "/shell/Velmora");
const QString kDemoData = QStringLiteral(VELMORA_BINARY_DIR "/demo/data");

// Each file of a folder with the digest of its bytes; the writer's lock, which each start takes anew, aside.
QMap<QString, QString> Digests(const QString& folder) {
  QMap<QString, QString> digests;
  for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
    QFile file(entry.filePath());
    if (entry.fileName() != ".Velmora.mvs.lock" && file.open(QIODevice::ReadOnly))
      digests[entry.fileName()] =
          QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
  }
  return digests;
}

struct TStartedProgram {
  std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
  HWND window = 0;
};

// The program started in the home, once its window shows and its start is over.
TStartedProgram StartProgram(const TempHome& home, const QStringList& extra = {},
                             const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  TStartedProgram p;
  p.process->setProcessChannelMode(QProcess::ForwardedChannels);
  p.process->setProcessEnvironment(env);
  p.process->start(kProgram, QStringList{"-p", kDemoData} + extra);
  EXPECT_TRUE(p.process->waitForStarted(10000));
  EXPECT_TRUE(WaitFor(
      [&] { return (p.window = FindWindow(QString::fromLatin1(kMainWindowClass), UserFile(home))) != 0; }, 60000))
      << "the main window did not show";
  EXPECT_TRUE(WaitFor([&] { return !TStartupLock::IsStarting(p.process->processId()); }, 60000));
  return p;
}

TEST(EndRequest, AskedToEndWhileTheCloseAsksToSaveAgainTheProgramEndsWithEveryFileWhole) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs the X display of the test run";
  for (const int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGHUP");
    TempHome home;
    PrepareProgramHome(home, kDemoData);
    // A first run leaves the user's files.
    TStartedProgram first = StartProgram(home);
    kill(pid_t(first.process->processId()), SIGTERM);
    ASSERT_TRUE(first.process->waitForFinished(30000));
    const QString folder = home.path("config/VelmoraV1");
    const QMap<QString, QString> before = Digests(folder);
    ASSERT_TRUE(before.contains("Velmora.mvs")) << QStringList(before.keys()).join(", ").toStdString();

    // The folder of the user's files on a small disk of its own, which fills up while the program runs.
    QTemporaryDir aside;
    for (const QString& name : before.keys())
      ASSERT_TRUE(QFile::rename(folder + '/' + name, aside.filePath(name)));
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=1m") != 0)
      GTEST_SKIP() << "a small disk cannot be mounted here";
    const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH); });
    for (const QString& name : before.keys())
      ASSERT_TRUE(QFile::copy(aside.filePath(name), folder + '/' + name));
    TStartedProgram second = StartProgram(home);
    QFile filler(folder + "/.filler");
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    while (filler.write(QByteArray(4096, 'x')) > 0) {
    }
    filler.close();

    PostMessage(second.window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([] { return WindowTitles().contains("Cannot save file"); }, 60000))
        << WindowTitles().join(", ").toStdString();
    kill(pid_t(second.process->processId()), sig);
    ASSERT_TRUE(second.process->waitForFinished(30000)) << "the program did not end while the box waited";
    EXPECT_EQ(second.process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process->exitCode(), 0);
    QFile::remove(folder + "/.filler");
    const QMap<QString, QString> after = Digests(folder);
    EXPECT_EQ(QStringList(after.keys()), QStringList(before.keys())) << "a file was left beside the user's";
    for (const QString& name : before.keys())
      EXPECT_EQ(after.value(name), before.value(name)) << name.toStdString() << " changed";
  }
}

// The session goes (SIGHUP) or the display goes (its X server ends) while an animation handed over from another
// start is shown: the settings keep it, as a close would have stored them.
TEST(EndRequest, ALostSessionOrDisplaySavesWhatTheUserHad) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs the X display of the test run";
  for (const bool display : {false, true}) {
    SCOPED_TRACE(display ? "the display goes" : "SIGHUP");
    // A display of the program's own, which the test can end.
    QProcess xserver;
    xserver.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
    ASSERT_TRUE(xserver.waitForStarted(10000)) << "no Xvfb";
    ASSERT_TRUE(WaitFor([&] { return xserver.canReadLine(); }, 30000));
    const QString number = QString::fromLatin1(xserver.readLine()).trimmed();
    TempHome home;
    PrepareProgramHome(home, kDemoData);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", ":" + number);
    TStartedProgram program = StartProgram(home, {}, env);
    QProcess later;
    later.setProcessEnvironment(env);
    later.start(kProgram, {"-p", kDemoData, "-A", "LateralGlide"});
    ASSERT_TRUE(later.waitForFinished(30000));
    ASSERT_EQ(later.exitCode(), 0) << "the animation was not handed over";
    const QString settings = home.path("config/Norvane/registry/HKCU.reg");
    auto stored = [&] {
      QFile file(settings);
      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    ASSERT_FALSE(stored().contains("LateralGlide"));

    if (display)
      xserver.terminate();
    else
      kill(pid_t(program.process->processId()), SIGHUP);
    ASSERT_TRUE(program.process->waitForFinished(30000));
    EXPECT_EQ(program.process->exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(stored().contains("LateralGlide")) << stored().toStdString();
    xserver.terminate();
    xserver.waitForFinished(10000);
  }
}

} // namespace
