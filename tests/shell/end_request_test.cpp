// The real program asked from outside to end (a log-out's SIGTERM, a lost session's SIGHUP, Ctrl+C's SIGINT):
// whatever waits for the user's answer, it ends with every window closed and the user's work and settings saved,
// keeping the session title typed into its dialog; asked while its close waits in the "Cannot save file" box on a
// full disk, it ends without asking again, and every file of the user stays whole, with no temporary file left
// beside it. A lost session or display saves what the user had, as a close does.
#include "RealProgram.h"
#include "WaitFor.h"
#include "WindowTitles.h"
#include "../journeys/JourneyWaits.h"
#include "../journeys/SessionOfPictures.h"
#include "../journeys/XServer.h"
#include "platform/sys/IpcWindows.h"
#include "shell/ShellMessages.h"
#include "shell/Startup.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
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

QByteArray FileBytes(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The log the program writes in the home under the name it was given (--Logfile), with its start time added.
QByteArray Log(const TempHome& home, const QString& stem) {
  const QStringList logs = QDir(home.path("")).entryList({stem + " *.log"}, QDir::Files);
  return logs.isEmpty() ? QByteArray() : FileBytes(home.path(logs[0]));
}

// The shown window of the program with that title, once it shows; empty when it does not within the bound.
QString AwaitWindow(const QString& title, qint64 pid) {
  QString id;
  WaitFor([&] { return !(id = WindowTitled(title, pid)).isEmpty(); }, ScaledWaitMs(30000));
  return id;
}

// What waits for the user when the request comes, brought up by keys and clicks as the user would, in the main
// window of the program on the display of the test; true once it shows.
struct TWaiting {
  const char* what;
  const char* typedTitle; // typed into the session title dialog, kept when the program ends; null: none
  std::function<bool(const QString& main, qint64 pid)> open;
};

bool TypeSessionTitle(const QString& main, qint64 pid, const QString& title) {
  if (!PressKeyIn(main, "alt+s")) return false;
  const QString dialog = AwaitWindow("Record Velmora Session", pid);
  return !dialog.isEmpty() && XDoTool({"mousemove", "--sync", "--window", dialog, "100", "52", "click", "1"}) &&
         XDoTool({"windowfocus", "--sync", dialog, "type", title});
}

const TWaiting kWaiting[] = {
    {"nothing", nullptr, [](const QString&, qint64) { return true; }},
    {"the options dialog", nullptr,
     [](const QString& main, qint64 pid) {
       return PressKeyIn(main, "alt+o") && !AwaitWindow("Options", pid).isEmpty();
     }},
    {"the session title dialog with a title typed", "Jones",
     [](const QString& main, qint64 pid) { return TypeSessionTitle(main, pid, "Jones"); }},
    // The title dialog's diagnostic box: a message box of the toolkit over a dialog of the program's own.
    {"a message box over the title dialog", "Miller",
     [](const QString& main, qint64 pid) {
       if (!TypeSessionTitle(main, pid, "Miller")) return false;
       const QString dialog = WindowTitled("Record Velmora Session", pid);
       return XDoTool({"mousemove", "--sync", "--window", dialog, "100", "20", "click", "--repeat", "2", "1"}) &&
              !AwaitWindow("Component Details", pid).isEmpty();
     }},
    {"the main menu", nullptr,
     [](const QString& main, qint64 pid) {
       const auto shown = [pid] {
         int n = 0;
         for (const TTopWindow& w : TopWindows())
           n += w.shown && w.pid == pid;
         return n;
       };
       const int before = shown();
       return PressKeyIn(main, "alt+m") && WaitFor([&] { return shown() > before; }, ScaledWaitMs(30000));
     }},
};

// Each request to end, whatever waits for the user's answer: the program ends with 0 and every window closed, the
// user file and the settings written anew (the loop switched off before is stored), a title typed into the session
// title dialog the session's, no temporary file left, and the log says what became of each open window. The same
// request again while the program closes changes nothing.
TEST(EndRequest, EachSignalEndsTheProgramSavedWhateverWaitsForTheUser) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs the X display of the test run";
  if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool (scripts/install-deps.sh)";
  // Typed keys go to the window with the X server's focus: the program and the keys meet on a server of the test's
  // own.
  TXServer server(TWindowManager::NoManager);
  const QByteArray sharedDisplay = qgetenv("DISPLAY");
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    for (const TWaiting& waiting : kWaiting) {
      const std::string row = std::string(sigabbrev_np(sig)) + " with " + waiting.what + " open";
      SCOPED_TRACE(row);
      TempHome home;
      // This process's own application object stays on the display of the test run.
      PrepareProgramHome(home, kDemoData);
      qputenv("DISPLAY", server.Display().toLocal8Bit());
      const auto restoreDisplay = qScopeGuard([&] { qputenv("DISPLAY", sharedDisplay); });
      TStartedProgram program =
          StartProgram(home, {"-A", "LateralGlide", "--Logging", "--Logfile", home.path("velmora")});
      const auto log = [&] { return Log(home, "velmora"); };
      const qint64 pid = program.process->processId();
      const QString main = AwaitWindow("Velmora", pid);
      ASSERT_FALSE(main.isEmpty()) << WindowTitles().join(", ").toStdString();
      // Loop is on unless switched off: switched off once the animation shows, it is stored only by the close.
      ASSERT_TRUE(WaitFor([&] { return log().contains("Track: MOVIE:"); }, ScaledWaitMs(30000)));
      ASSERT_TRUE(PressKeyIn(main, "l"));
      ASSERT_TRUE(WaitFor([&] { return log().contains("Track: aLoop"); }, ScaledWaitMs(30000)));
      const QString settings = home.path("config/Norvane/registry/HKCU.reg"), userFile = UserFile(home);
      ASSERT_TRUE(waiting.open(main, pid)) << WindowTitles().join(", ").toStdString();
      const QDateTime userFileBefore = QFileInfo(userFile).lastModified();
      ASSERT_FALSE(FileBytes(settings).contains("\"Loop\"=hex:00")) << FileBytes(settings).toStdString();

      QElapsedTimer ending;
      ending.start();
      kill(pid_t(pid), sig);
      // Asked again while it closes (or already ended): nothing changes.
      WaitFor(
          [&] { return log().contains("closing without asking") || program.process->state() == QProcess::NotRunning; },
          ScaledWaitMs(60000));
      if (program.process->state() != QProcess::NotRunning) kill(pid_t(pid), sig);
      ASSERT_TRUE(program.process->waitForFinished(ScaledWaitMs(120000))) << "still running; its log:\n"
                                                                          << log().toStdString();
      const bool userFileSaved = QFileInfo(userFile).lastModified() > userFileBefore;
      const bool settingsSaved = FileBytes(settings).contains("\"Loop\"=hex:00");
      const bool titleKept =
          waiting.typedTitle && FileBytes(userFile).contains(QByteArray("TITLE=\"") + waiting.typedTitle + '"');
      std::cout << "[ ending ] " << row << ": exit " << program.process->exitCode() << " after " << ending.elapsed()
                << " ms; user file " << (userFileSaved ? "saved" : "NOT saved") << ", settings "
                << (settingsSaved ? "saved" : "NOT saved")
                << (waiting.typedTitle ? (titleKept ? ", typed title kept" : ", typed title LOST") : "") << std::endl;
      EXPECT_EQ(program.process->exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(program.process->exitCode(), 0);
      EXPECT_TRUE(userFileSaved);
      EXPECT_TRUE(settingsSaved) << FileBytes(settings).toStdString();
      if (waiting.typedTitle) {
        EXPECT_TRUE(titleKept) << "the log:\n" << log().toStdString();
      }
      EXPECT_TRUE(QDir(home.path("config/VelmoraV1")).entryList({"*.tmp-*"}, QDir::Files | QDir::Hidden).isEmpty());
      EXPECT_TRUE(log().contains("Asked to end: every open window closes")) << log().toStdString();
    }
  }
}

// Each request to end while the session report is being saved: the save stops and leaves nothing behind, neither
// the report nor its temporary file, and the program ends with 0, the user file saved.
TEST(EndRequest, ARequestWhileTheReportIsSavedEndsTheSaveWithoutATrace) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs the X display of the test run";
  if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool (scripts/install-deps.sh)";
  TXServer server(TWindowManager::NoManager);
  const QByteArray sharedDisplay = qgetenv("DISPLAY");
  // Sixty camera pictures: the report takes long enough to be asked to end while it is saved.
  QTemporaryDir pictures;
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    const std::string row = std::string(sigabbrev_np(sig)) + " while the session report is saved";
    SCOPED_TRACE(row);
    TempHome home;
    PrepareProgramHome(home, kDemoData);
    const QString userFile = UserFile(home), reports = home.path("reports"), pdf = reports + "/session.pdf";
    QDir().mkpath(QFileInfo(userFile).path());
    QDir().mkpath(reports);
    ASSERT_TRUE(WriteSessionOfPictures(userFile, pictures.path(), QStringLiteral("Crown fitting review"), 60, 6));
    qputenv("DISPLAY", server.Display().toLocal8Bit());
    const auto restoreDisplay = qScopeGuard([&] { qputenv("DISPLAY", sharedDisplay); });
    TStartedProgram program = StartProgram(home, {"--Logging", "--Logfile", home.path("velmora")});
    const auto log = [&] { return Log(home, "velmora"); };
    const qint64 pid = program.process->processId();
    const QString main = AwaitWindow("Velmora", pid);
    ASSERT_TRUE(PressKeyIn(main, "alt+p"));
    const QString report = AwaitWindow("Session Report", pid);
    ASSERT_TRUE(PressKeyIn(report, "alt+s")) << WindowTitles().join(", ").toStdString();
    const QString fileDialog = AwaitWindow("Session", pid);
    ASSERT_TRUE(XDoTool({"windowfocus", "--sync", fileDialog, "key", "ctrl+a", "type", pdf}) &&
                XDoTool({"windowfocus", "--sync", fileDialog, "key", "Return"}))
        << WindowTitles().join(", ").toStdString();
    const auto temporaries = [&] { return QDir(reports).entryList({"*.tmp-*"}, QDir::Files | QDir::Hidden); };
    ASSERT_TRUE(WaitFor([&] { return !temporaries().isEmpty(); }, ScaledWaitMs(60000)))
        << WindowTitles().join(", ").toStdString() << "\n"
        << log().toStdString();
    const QDateTime userFileBefore = QFileInfo(userFile).lastModified();

    QElapsedTimer ending;
    ending.start();
    kill(pid_t(pid), sig);
    ASSERT_TRUE(program.process->waitForFinished(ScaledWaitMs(120000))) << "still running; its log:\n"
                                                                        << log().toStdString();
    const bool userFileSaved = QFileInfo(userFile).lastModified() > userFileBefore;
    std::cout << "[ ending ] " << row << ": exit " << program.process->exitCode() << " after " << ending.elapsed()
              << " ms; user file " << (userFileSaved ? "saved" : "NOT saved") << ", report "
              << (QFile::exists(pdf) ? "written" : "not written") << ", " << temporaries().size()
              << " temporary files left" << std::endl;
    EXPECT_EQ(program.process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process->exitCode(), 0);
    EXPECT_TRUE(userFileSaved);
    EXPECT_EQ(temporaries(), QStringList());
    EXPECT_FALSE(QFile::exists(pdf)) << "the save was not ended";
  }
}

TEST(EndRequest, AskedToEndWhileTheCloseAsksToSaveAgainTheProgramEndsWithEveryFileWhole) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs the X display of the test run";
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(sigabbrev_np(sig));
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
