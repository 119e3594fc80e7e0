// One process writes a user's files. The writer lock beside the user file; how a start decides, on a clock of the
// test's own, whether it writes, hands over, runs beside the writer or ends (it never becomes a second writer); and
// the real program: later starts hand over, a start with --Allow2 says in its title that it stores nothing and does
// not, neither another user nor a hostile file breaks the hand-over, and a start from another session leaves a writer
// that waits for the user's answer as it is.
#include "RealProgram.h"
#include "WaitFor.h"
#include "WindowTitles.h"
#include "../journeys/XServer.h"
#include "platform/rtl/Streams.h"
#include "platform/sys/IpcWindows.h"
#include "platform/sys/UserRuntime.h"
#include "platform/sys/UserSockets.h"
#include "shell/ShellMessages.h"
#include "shell/ShellPaths.h"
#include "shell/Startup.h"
#include "shell/StartupInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kProgram = QStringLiteral(VELMORA_BINARY_DIR "/shell/Velmora");
const QString kDemoData = QStringLiteral(VELMORA_BINARY_DIR "/demo/data");

// The other user of the tests that need one (as root).
constexpr uid_t kOther = 65534;

} // namespace

TEST(WriterLock, OneHolderPerUserFileWhoWritesItselfIn) {
  TempHome home;
  const QString userFile = home.path("config/VelmoraV1/Velmora.mvs");
  const QString decoy = home.path("config/VelmoraV1/Other.mvs");
  EXPECT_EQ(TWriterLock::FileName(userFile), home.path("config/VelmoraV1/.Velmora.mvs.lock"));
  EXPECT_EQ(TWriterLock::Holder(userFile), 0);
  TWriterLock first, second, other;
  ASSERT_TRUE(first.Take(userFile)) << "the folder is made";
  EXPECT_TRUE(first.Take(userFile)) << "taken already";
  EXPECT_EQ(TWriterLock::Holder(userFile), qint64(getpid()));
  // A lock of its own file description: as another process would hold it.
  EXPECT_FALSE(second.Take(userFile));
  EXPECT_TRUE(other.Take(decoy)) << "another user file has a writer of its own";
  first.Release();
  EXPECT_TRUE(second.Take(userFile));
  // The lock file is hidden: the folder still counts as one to fill from a previous version, and such a fill does
  // not copy the previous version's lock over the one held.
  EXPECT_TRUE(FolderNeedsFilling(home.path("config/VelmoraV1")));
  QDir().mkpath(home.path("config/VelmoraV0"));
  QFile previous(home.path("config/VelmoraV0/.Velmora.mvs.lock"));
  ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
  previous.write("1\n");
  previous.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime);
  previous.close();
  struct stat before {
  }, after{};
  ASSERT_EQ(stat(QFile::encodeName(TWriterLock::FileName(userFile)).constData(), &before), 0);
  CopyPreviousVersionFolder(home.path("config/VelmoraV0"), home.path("config/VelmoraV1"));
  ASSERT_EQ(stat(QFile::encodeName(TWriterLock::FileName(userFile)).constData(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_FALSE(first.Take(userFile)) << "still held by the second";
}

// A link or a folder in the lock's place gives way to a real lock, which then keeps a second writer out; what the
// link led to is left as it was.
TEST(WriterLock, ALinkOrAFolderInTheLocksPlaceGivesWayToARealLock) {
  const struct {
    const char* what;
    std::function<void(const QString& lock, const QString& elsewhere)> plant;
  } rows[] = {
      {"a link", [](const QString& lock, const QString& elsewhere) { ASSERT_TRUE(QFile::link(elsewhere, lock)); }},
      {"a folder", [](const QString& lock, const QString&) { ASSERT_TRUE(QDir().mkpath(lock)); }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    TempHome home;
    const QString userFile = home.path("config/VelmoraV1/Velmora.mvs"), elsewhere = home.path("elsewhere");
    ASSERT_TRUE(QDir().mkpath(home.path("config/VelmoraV1")));
    QFile other(elsewhere);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("kept");
    other.close();
    r.plant(TWriterLock::FileName(userFile), elsewhere);
    TWriterLock first, second;
    ASSERT_TRUE(first.Take(userFile));
    EXPECT_FALSE(second.Take(userFile)) << "two writers";
    EXPECT_FALSE(QFileInfo(TWriterLock::FileName(userFile)).isSymLink());
    EXPECT_EQ(TWriterLock::Holder(userFile), qint64(getpid()));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), "kept");
    other.close();
  }
}

namespace {

// The world a start meets, on a clock of the test's own: when the writer lets go of the lock, when its window
// appears, how the hand-over and the end of a stalled writer go.
struct TWorld {
  int now = 0;           // ms
  int lockFreeAt = -1;   // -1: never
  int windowAt = -1;     // -1: never
  int startingUntil = 0; // the writer holds its start-up lock until then
  qint64 holder = 4242;
  THandOverAnswer answer = THandOverAnswer::haTaken;
  bool listening = false; // the window socket takes connections but the window does not answer
  QString folderProblem;
  TStalledScan stalled;    // what asking a stalled writer to end comes to
  int endedLockFreeIn = 0; // after a stalled writer was ended, the lock is free this much later (-1: never)

  // What happened.
  bool tookLock = false;
  int handOvers = 0, ended = 0;

  TInstanceProbe Probe() {
    TInstanceProbe p;
    p.TakeLock = [this] { return tookLock = lockFreeAt >= 0 && now >= lockFreeAt; };
    p.Holder = [this] { return holder; };
    p.HandOverProblem = [this] { return folderProblem; };
    p.FindWindow = [this] { return windowAt >= 0 && now >= windowAt ? HWND(7) : HWND(0); };
    p.WindowListening = [this] { return listening; };
    p.HandOver = [this](HWND window) {
      EXPECT_EQ(window, HWND(7));
      ++handOvers;
      return answer;
    };
    p.Starting = [this](qint64 pid) {
      EXPECT_EQ(pid, holder);
      return now < startingUntil;
    };
    p.EndStalled = [this](qint64 pid) {
      EXPECT_EQ(pid, holder);
      ++ended;
      if (!stalled.Ended.isEmpty() && endedLockFreeIn >= 0) lockFreeAt = now + endedLockFreeIn;
      return stalled;
    };
    p.Pause = [this](int ms) { now += ms; };
    return p;
  }
};

const char* RoleName(TStartRole role) {
  switch (role) {
  case TStartRole::srWriter:
    return "writer";
  case TStartRole::srHandedOver:
    return "handed over";
  case TStartRole::srBeside:
    return "beside";
  case TStartRole::srRefused:
    return "refused";
  }
  return "?";
}

} // namespace

TEST(StartDecision, AStartWritesOnlyWithTheLockAndOtherwiseHandsOverRunsBesideOrSaysWhy) {
  const QString unreachable = kWriterUnreachable.arg("/run/user/1/velmora: open to other users");
  struct Case {
    const char* what;
    bool beside, restart;
    std::function<void(TWorld&)> arrange;
    TStartRole role;
    QString message;
    int at; // when the decision falls, ms
    int handOvers, ended;
  } cases[] = {
      {"nobody writes", false, false, [](TWorld& w) { w.lockFreeAt = 0; }, TStartRole::srWriter, "", 0, 0, 0},
      {"the writer's window takes the command line", false, false, [](TWorld& w) { w.windowAt = 0; },
       TStartRole::srHandedOver, "", 0, 1, 0},
      {"the writer's window does not take it", false, false,
       [](TWorld& w) {
         w.windowAt = 0;
         w.answer = THandOverAnswer::haNoAnswer;
       },
       TStartRole::srRefused, kWriterNotAnswering, 0, 1, 0},
      {"the writer's window waits for the user's answer", false, false,
       [](TWorld& w) {
         w.windowAt = 0;
         w.answer = THandOverAnswer::haBusy;
       },
       TStartRole::srRefused, kWriterWaitsForAnswer, 0, 1, 0},
      // A flood or a hung window: its socket is there, so the writer is busy, not gone; it is never ended.
      {"the writer's socket is there but no answer comes", false, false, [](TWorld& w) { w.listening = true; },
       TStartRole::srRefused, kWriterNotAnswering, 0, 0, 0},
      {"the writer is starting and shows its window", false, false,
       [](TWorld& w) {
         w.startingUntil = 1000000;
         w.windowAt = 5000;
       },
       TStartRole::srHandedOver, "", 5000, 1, 0},
      {"the writer shows its window at the end of the wait", false, false,
       [](TWorld& w) {
         w.startingUntil = 1000000;
         w.windowAt = kStartingWaitMs;
       },
       TStartRole::srHandedOver, "", kStartingWaitMs, 1, 0},
      {"the writer is still starting after the wait", false, false,
       [](TWorld& w) {
         w.startingUntil = 1000000;
         w.windowAt = kStartingWaitMs + kStartPollMs;
       },
       TStartRole::srRefused, kWriterStillStarting, kStartingWaitMs, 0, 0},
      {"the writer has not written its number yet, then ends", false, false,
       [](TWorld& w) {
         w.holder = 0;
         w.lockFreeAt = 1000;
       },
       TStartRole::srWriter, "", 1000, 0, 0},
      {"a writer without a window goes by itself", false, false, [](TWorld& w) { w.lockFreeAt = kClosingWaitMs; },
       TStartRole::srWriter, "", kClosingWaitMs, 0, 0},
      {"a stalled writer is ended and its place taken", false, false,
       [](TWorld& w) {
         w.stalled.Ended = {4242};
         w.endedLockFreeIn = 600;
       },
       TStartRole::srWriter, "", kClosingWaitMs + 600, 0, 1},
      {"a stalled writer ended, but the lock stays held", false, false,
       [](TWorld& w) {
         w.stalled.Ended = {4242};
         w.endedLockFreeIn = -1;
       },
       TStartRole::srRefused, kWriterNotAnswering, kClosingWaitMs + kEndedWaitMs, 0, 1},
      {"a stalled writer that is stopped: the user was told", false, false,
       [](TWorld& w) { w.stalled.Stopped = {4242}; }, TStartRole::srRefused, "", kClosingWaitMs, 0, 1},
      {"a stalled writer that may not be ended: the user was told", false, false,
       [](TWorld& w) { w.stalled.Refused = {4242}; }, TStartRole::srRefused, "", kClosingWaitMs, 0, 1},
      {"a writer of another program file is left alone", false, false, [](TWorld&) {}, TStartRole::srRefused,
       kWriterNotAnswering, kClosingWaitMs, 0, 1},
      // Without the private folder the writer's window and start-up lock cannot be seen: it is not taken for stalled.
      {"the hand-over's folder is not safe", false, false,
       [&](TWorld& w) { w.folderProblem = "/run/user/1/velmora: open to other users"; }, TStartRole::srRefused,
       unreachable, 0, 0, 0},
      {"--Allow2 beside a writer", true, false, [](TWorld& w) { w.windowAt = 0; }, TStartRole::srBeside, "", 0, 0, 0},
      {"--Allow2 with nobody writing", true, false, [](TWorld& w) { w.lockFreeAt = 0; }, TStartRole::srWriter, "", 0, 0,
       0},
      {"a restart waits for the ending writer", false, true, [](TWorld& w) { w.lockFreeAt = kRestartWaitMs; },
       TStartRole::srWriter, "", kRestartWaitMs, 0, 0},
      {"a restart beside a writer that stays hands over", false, true,
       [](TWorld& w) {
         w.lockFreeAt = kRestartWaitMs + kStartPollMs;
         w.windowAt = 0;
       },
       TStartRole::srHandedOver, "", kRestartWaitMs, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TWorld world;
    c.arrange(world);
    const TStartDecision d = DecideStart(c.beside, c.restart, world.Probe());
    EXPECT_STREQ(RoleName(d.Role), RoleName(c.role));
    EXPECT_EQ(d.Message, c.message);
    EXPECT_EQ(world.now, c.at);
    EXPECT_EQ(world.handOvers, c.handOvers);
    EXPECT_EQ(world.ended, c.ended);
    // Only the lock makes a writer.
    EXPECT_EQ(d.Role == TStartRole::srWriter, world.tookLock);
  }
}

namespace {

QByteArray Digest(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : "missing";
}

class SingleWriter : public ::testing::Test {
protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs the X display of the test run";
    ASSERT_TRUE(QFile::exists(kProgram));
    PrepareProgramHome(home, kDemoData);
  }
  void TearDown() override {
    for (auto& p : programs)
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(10000);
      }
  }

  QProcess* Start(const QStringList& extra, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    programs.push_back(std::make_unique<QProcess>());
    QProcess* p = programs.back().get();
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->setProcessEnvironment(env);
    p->start(kProgram, QStringList{"-p", kDemoData} + extra);
    return p;
  }

  // The writer's window, once its start-up is over.
  HWND WaitForWriter(QProcess& program, const QString& userFile) {
    HWND window = 0;
    EXPECT_TRUE(program.waitForStarted(10000));
    EXPECT_TRUE(
        WaitFor([&] { return (window = FindWindow(QString::fromLatin1(kMainWindowClass), userFile)) != 0; }, 30000))
        << "the main window did not show";
    EXPECT_TRUE(WaitFor([&] { return !TStartupLock::IsStarting(program.processId()); }, 30000));
    return window;
  }

  // A later start that hands over: it ends by itself, at once, with nothing shown.
  void ExpectHandedOver(QProcess& later) {
    ASSERT_TRUE(later.waitForStarted(10000));
    ASSERT_TRUE(later.waitForFinished(20000)) << "a second process kept running";
    EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later.exitCode(), 0);
  }

  // The environments of a start from another session than the writer's: another runtime folder, and none.
  struct TSession {
    const char* name;
    QProcessEnvironment env;
  };
  std::vector<TSession> OtherSessions() {
    QDir().mkpath(home.path("other-run"));
    QFile::setPermissions(home.path("other-run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment other = QProcessEnvironment::systemEnvironment(), none = other;
    other.insert("XDG_RUNTIME_DIR", home.path("other-run"));
    none.remove("XDG_RUNTIME_DIR");
    return {{"another runtime folder", other}, {"no runtime folder", none}};
  }

  QByteArray Log(const QString& stem) {
    const QStringList logs = QDir(home.path("")).entryList({stem + " *.log"}, QDir::Files);
    if (logs.isEmpty()) return {};
    QFile log(home.path(logs[0]));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
  }

  TempHome home;
  std::vector<std::unique_ptr<QProcess>> programs;
};

} // namespace

// Every later start of the same user file hands over to the writer, with or without an item to show; one with
// --Allow2 runs beside it, says so in its title and stores nothing when it closes; a start of another user file is
// a writer of its own.
TEST_F(SingleWriter, LaterStartsHandOverOrRunBesideWithoutWriting) {
  const QString userFile = UserFile(home);
  QProcess* writer = Start({"-D", "--Logging", "--Logfile", home.path("writer")});
  const HWND window = WaitForWriter(*writer, userFile);
  ASSERT_NE(window, HWND(0));
  EXPECT_EQ(TWriterLock::Holder(userFile), writer->processId());

  ExpectHandedOver(*Start({}));
  ExpectHandedOver(*Start({"-A", "LateralGlide"}));
  EXPECT_TRUE(WaitFor([&] { return Log("writer").contains("SetMovie: Movie=MOVIE\\LateralGlide"); }, 20000))
      << Log("writer").toStdString();
  EXPECT_EQ(writer->state(), QProcess::Running);

  // Beside the writer: a window of its own, whose title says it stores nothing.
  QProcess* beside = Start({"--Allow2"});
  ASSERT_TRUE(beside->waitForStarted(10000));
  ASSERT_TRUE(WaitFor([] { return WindowTitles().contains("Velmora (changes not saved)"); }, 30000))
      << WindowTitles().join(", ").toStdString();
  ASSERT_TRUE(WaitFor([&] { return !TStartupLock::IsStarting(beside->processId()); }, 30000));
  EXPECT_EQ(FindWindow(QString::fromLatin1(kMainWindowClass), userFile), window) << "the writer's window is found";
  // The writer closes and stores its work; the one beside it closes later and leaves that as it is.
  SendMessage(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(writer->waitForFinished(20000));
  EXPECT_EQ(writer->exitCode(), 0);
  const QString stats = home.path("config/VelmoraV1/Velmora.stats");
  ASSERT_TRUE(QFile::exists(userFile));
  const QString settings = home.path("config/Norvane/registry/HKCU.reg");
  const QByteArray stored = Digest(userFile), counted = Digest(stats), set = Digest(settings);
  const QDateTime storedAt = QFileInfo(userFile).lastModified(), setAt = QFileInfo(settings).lastModified();
  kill(pid_t(beside->processId()), SIGTERM); // closes the window the normal way
  ASSERT_TRUE(beside->waitForFinished(20000));
  EXPECT_EQ(beside->exitCode(), 0);
  EXPECT_EQ(Digest(userFile), stored);
  EXPECT_EQ(QFileInfo(userFile).lastModified(), storedAt);
  EXPECT_EQ(Digest(stats), counted);
  EXPECT_NE(set, QByteArray("missing"));
  EXPECT_EQ(Digest(settings), set) << "the settings were written";
  EXPECT_EQ(QFileInfo(settings).lastModified(), setAt);

  // Another home is another user file: its start does not hand over to this one's writer, and writes its own.
  QProcess* first = Start({});
  const HWND firstWindow = WaitForWriter(*first, userFile);
  TempHome other;
  PrepareProgramHome(other, kDemoData);
  other.set("XDG_RUNTIME_DIR", home.path("run")); // the same login
  QProcess* second = Start({"-S", "Quick check"});
  const HWND secondWindow = WaitForWriter(*second, UserFile(other));
  EXPECT_NE(secondWindow, HWND(0));
  EXPECT_NE(secondWindow, firstWindow);
  EXPECT_EQ(first->state(), QProcess::Running);
  EXPECT_EQ(second->state(), QProcess::Running);
  SendMessage(secondWindow, WM_CLOSE, 0, 0);
  SendMessage(firstWindow, WM_CLOSE, 0, 0);
  EXPECT_TRUE(second->waitForFinished(20000));
  EXPECT_TRUE(first->waitForFinished(20000));
  EXPECT_TRUE(QFile::exists(UserFile(other)));
}

// The shared memory's old place, made first by another user, and a flood of connections, from another user and
// from the user's own processes: a later start still hands over, and no second writer starts.
TEST_F(SingleWriter, NeitherAHostileFileNorAFloodBreaksTheHandOver) {
  const bool root = geteuid() == 0;
  const QByteArray oldPlace = "/dev/shm/velmora-" + QByteArray::number(geteuid()) + "-Local_Velmora.sideload";
  if (root && !QFileInfo::exists(QString::fromLatin1(oldPlace))) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (setgid(kOther) != 0 || setuid(kOther) != 0) _exit(9);
      const int fd = open(oldPlace.constData(), O_CREAT | O_EXCL | O_RDWR, 0600);
      _exit(fd >= 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const QString userFile = UserFile(home);
  QProcess* writer = Start({"--Logging", "--Logfile", home.path("writer")});
  const HWND window = WaitForWriter(*writer, userFile);
  ASSERT_NE(window, HWND(0));

  ExpectHandedOver(*Start({"-S", "Quick check"}));
  // The writer shows the presentation's first item.
  EXPECT_TRUE(WaitFor(
      [&] {
        const QByteArray log = Log("writer");
        return log.mid(log.indexOf("Sideloading")).contains("Track: MOVIE:Closing into the bite, front view");
      },
      20000))
      << Log("writer").toStdString();

  // Another user knocks on the window's socket as fast as it can while a later start hands over.
  const QString socket = PrivateRuntimeFolder() + "/window.TfVelmora." + WindowScopeKey(userFile);
  ASSERT_TRUE(QFileInfo::exists(socket));
  pid_t flooder = -1;
  if (root) {
    const QByteArray path = QFile::encodeName(socket);
    flooder = fork();
    ASSERT_GE(flooder, 0);
    if (flooder == 0) {
      if (setgid(kOther) != 0 || setuid(kOther) != 0) _exit(9);
      int reached = 0;
      for (int i = 0; i < 20000; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::memcpy(a.sun_path, path.constData(), size_t(path.size()));
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) ++reached;
        close(fd);
      }
      _exit(reached == 0 ? 0 : 1);
    }
  }
  // And the user's own processes hold three times as many connections open as the window reads at once.
  QList<int> held;
  for (int i = 0; i < 48; ++i) {
    const int fd = ConnectUserSocket(QStringLiteral("window.TfVelmora.") + WindowScopeKey(userFile));
    if (fd >= 0) {
      (void)!write(fd, "VWM2", 4);
      held << fd;
    }
  }
  ExpectHandedOver(*Start({"-A", "ChewingCycle", "--Logging", "--Logfile", home.path("later")}));
  EXPECT_TRUE(Log("later").contains("Passing parameters: -p")) << Log("later").toStdString();
  for (int fd : held)
    close(fd);
  if (flooder > 0) {
    int status = 0;
    ASSERT_EQ(waitpid(flooder, &status, 0), flooder);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "another user reached the window's socket";
  }
  EXPECT_EQ(writer->state(), QProcess::Running);
  EXPECT_EQ(TWriterLock::Holder(userFile), writer->processId());
  SendMessage(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(writer->waitForFinished(20000));
  if (root) QFile::remove(QString::fromLatin1(oldPlace));
}

// A start from another session (another runtime folder, or none) finds the writer through its lock, beside the
// user file, and hands over to it: the writer is not taken for a stalled one, and goes on.
TEST_F(SingleWriter, AStartFromAnotherSessionHandsOverToTheWriter) {
  const QString userFile = UserFile(home);
  QProcess* writer = Start({"-D", "--Logging", "--Logfile", home.path("writer")});
  ASSERT_NE(WaitForWriter(*writer, userFile), HWND(0));
  const std::vector<TSession> sessions = OtherSessions();
  const char* movies[] = {"LateralGlide", "ChewingCycle"};
  for (size_t i = 0; i < sessions.size(); ++i) {
    SCOPED_TRACE(sessions[i].name);
    const QByteArray movie = movies[i];
    ExpectHandedOver(*Start({"-A", movie}, sessions[i].env));
    EXPECT_TRUE(WaitFor([&] { return Log("writer").contains("SetMovie: Movie=MOVIE\\" + movie); }, 20000))
        << Log("writer").toStdString();
    EXPECT_EQ(writer->state(), QProcess::Running);
    EXPECT_EQ(TWriterLock::Holder(userFile), writer->processId());
  }
}

// The same start while the writer waits for the user's answer in a dialog, where the user typed a title: the writer
// is left running and as it was (neither asked to end nor handed the command line), the start says that Velmora is
// already running and ends, and the title the user typed is the session's once the user confirms it.
TEST_F(SingleWriter, AStartFromAnotherSessionLeavesTheWritersDialogAndWhatWasTypedInIt) {
  if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool (scripts/install-deps.sh)";
  // Typed keys go to the window with the X server's focus, which on the display the tests share a window of another
  // test's program takes whenever it comes up: the writer, the later starts and the keys meet on a server of
  // this test's own.
  TXServer server(TWindowManager::NoManager);
  const QByteArray sharedDisplay = qgetenv("DISPLAY");
  qputenv("DISPLAY", server.Display().toLocal8Bit());
  const auto restoreDisplay = qScopeGuard([&] { qputenv("DISPLAY", sharedDisplay); });
  const QString userFile = UserFile(home);
  QProcess* writer = Start({"--Logging", "--Logfile", home.path("writer")});
  const HWND window = WaitForWriter(*writer, userFile);
  ASSERT_NE(window, HWND(0));
  // Recording starts from its key; the title dialog asks, and the user types a name into it.
  QString main, dialog;
  ASSERT_TRUE(WaitFor([&] { return !(main = WindowTitled("Velmora", writer->processId())).isEmpty(); }, 30000))
      << WindowTitles().join(", ").toStdString();
  ASSERT_TRUE(PressKeyIn(main, "alt+s"));
  ASSERT_TRUE(WaitFor([&] { return !(dialog = WindowTitled("Record Velmora Session", writer->processId())).isEmpty(); }, 30000))
      << WindowTitles().join(", ").toStdString();
  ASSERT_TRUE(XDoTool({"mousemove", "--sync", "--window", dialog, "100", "52", "click", "1"})); // the title's box
  ASSERT_TRUE(XDoTool({"windowfocus", "--sync", dialog, "type", "Jones"}));

  const std::vector<TSession> sessions = OtherSessions();
  for (size_t i = 0; i < sessions.size(); ++i) {
    SCOPED_TRACE(sessions[i].name);
    const QString log = QStringLiteral("later%1").arg(i);
    QProcess* later = Start({"-A", "LateralGlide", "--Logging", "--Logfile", home.path(log)}, sessions[i].env);
    ASSERT_TRUE(later->waitForStarted(10000));
    QString box;
    ASSERT_TRUE(WaitFor([&] { return !(box = WindowTitled(kAlreadyRunningTitle, later->processId())).isEmpty(); }, 30000))
        << WindowTitles().join(", ").toStdString() << "\n"
        << Log(log).toStdString();
    EXPECT_TRUE(Log(log).contains(kWriterWaitsForAnswer.section('\r', 0, 0).toUtf8())) << Log(log).toStdString();
    ASSERT_TRUE(PressReturnIn(box));
    ASSERT_TRUE(later->waitForFinished(20000)) << "the later start kept running";
  }
  EXPECT_EQ(writer->state(), QProcess::Running);
  EXPECT_EQ(TWriterLock::Holder(userFile), writer->processId());
  EXPECT_EQ(WindowTitled("Record Velmora Session", writer->processId()), dialog) << "the dialog is still open";
  const QByteArray log = Log("writer");
  EXPECT_EQ(log.count("Hand-over left untouched: a window waits for the user's answer"), 2) << log.toStdString();
  EXPECT_FALSE(log.contains("SetMovie: Movie=MOVIE\\LateralGlide")) << log.toStdString();
  EXPECT_FALSE(log.contains("assumed stalled")) << log.toStdString();

  // The user confirms the title, and it is the session's when the writer closes and stores its work.
  ASSERT_TRUE(PressReturnIn(dialog));
  ASSERT_TRUE(WaitFor([&] { return WindowTitled("Record Velmora Session", writer->processId()).isEmpty(); }, 30000));
  SendMessage(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(writer->waitForFinished(30000));
  EXPECT_EQ(writer->exitCode(), 0);
  QFile stored(userFile);
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
  EXPECT_TRUE(stored.readAll().contains("\"Jones\"")) << "the typed title was lost; the writer's log:\n"
                                                      << Log("writer").toStdString();
}
