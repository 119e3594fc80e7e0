// Windows of other processes: found by user and scope in the user's private folder, reached only by processes of
// the user with the messages they accept, and served without waiting for a slow or stalled peer.
#include "UiTestEnvironment.h"

#include "platform/sys/IpcWindows.h"
#include "platform/sys/PeerLogRate.h"
#include "platform/sys/SharedMemory.h"
#include "platform/sys/UserRuntime.h"
#include "platform/sys/UserSockets.h"
#include "platform/sys/WindowSocketFrames.h"
#include "platform/sys/WindowSocketServer.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr unsigned WM_Sideload = WM_USER + 0x1FF;
constexpr unsigned WM_Stop = WM_USER + 1;
const char* const kClass = "TProbeMainWindow";
// The scope the probe registers under, and the socket that makes for it.
const QString kScope = QStringLiteral("/home/probe/.config/VelmoraV1/Velmora.mvs");
QString ProbeSocket() {
  return "window.TProbeMainWindow." + WindowScopeKey(kScope);
}

// Each test run keeps to a runtime folder of its own, so that runs side by side under one user do not meet.
QString RunId() {
  return qEnvironmentVariable("VELMORA_IPC_PARENT", QString::number(QCoreApplication::applicationPid()));
}
QString ProbeMemoryName() {
  return "Local\\Probe.sideload." + RunId();
}

class TRuntimeFolder : public ::testing::Environment {
public:
  void SetUp() override {
    if (!qEnvironmentVariableIsSet("VELMORA_IPC_PARENT")) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(fDir.path()));
  }

private:
  QTemporaryDir fDir;
};
const auto* const kRuntimeFolder = ::testing::AddGlobalTestEnvironment(new TRuntimeFolder);

class TLogLines {
public:
  void Add(const QString& line) {
    std::lock_guard guard(fLock);
    fLines << line;
  }
  QStringList Lines() {
    std::lock_guard guard(fLock);
    return fLines;
  }

private:
  std::mutex fLock;
  QStringList fLines;
};

TWindowEndpoint ProbeEndpoint(TLogLines* log) {
  TWindowEndpoint endpoint;
  endpoint.Accepted = {{WM_Sideload, 0, 1000}, {WM_Stop, 0, 0}};
  if (log) endpoint.Log = [log](const QString& line) { log->Add(line); };
  return endpoint;
}

// The probe window: keeps what reaches it; answers a hand-over with the text's length times 10, plus
// one when the text is "hello".
class TProbeWindow : public TWinControl {
public:
  using TWinControl::TWinControl;
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_Sideload || m.Msg == WM_Stop) received << m;
    if (m.Msg == WM_Sideload) {
      auto shm = TSharedMemory::Open(ProbeMemoryName());
      if (!shm) return;
      const QString text(static_cast<const QChar*>(shm->Data()), static_cast<int>(m.LParam));
      m.Result = text.size() * 10 + (text == "hello" ? 1 : 0);
      return;
    }
    if (m.Msg == WM_Stop) {
      QCoreApplication::quit();
      return;
    }
    TWinControl::WndProc(m);
  }
  QList<TMessage> received;
};

bool ReadAll(int fd, void* buf, size_t n) {
  auto* p = static_cast<char*>(buf);
  while (n > 0) {
    const ssize_t r = read(fd, p, n);
    if (r <= 0) return false;
    p += r;
    n -= size_t(r);
  }
  return true;
}

// A connection to this process's probe socket; waits (boundedly) while its queue is full.
int Connect() {
  int fd = -1;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((fd = ConnectUserSocket(ProbeSocket(), getpid())) < 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return fd;
}

// Sends raw bytes to this process's probe socket from another thread while the event loop runs here;
// the reply, or nothing when the connection ended without one.
std::optional<TWindowReply> Exchange(const QByteArray& bytes) {
  auto answer = std::async(std::launch::async, [bytes]() -> std::optional<TWindowReply> {
    const int fd = Connect();
    if (fd < 0) return std::nullopt;
    const timeval tv{20, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    TWindowReply reply;
    const bool ok = send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size() &&
                    ReadAll(fd, &reply, sizeof reply);
    close(fd);
    return ok ? std::optional(reply) : std::nullopt;
  });
  ProcessUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30000);
  return answer.get();
}

// The same from a process of its own, so that each call is a peer of its own; only system calls in the child.
std::optional<TWindowReply> ExchangeAsNewPeer(const QByteArray& bytes) {
  const QByteArray path = QFile::encodeName(PrivateRuntimeFolder() + '/' + ProbeSocket());
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const timeval tv{20, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    struct {
      char ok = 0;
      TWindowReply reply;
    } result;
    result.ok = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 &&
                send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size() &&
                ReadAll(fd, &result.reply, sizeof result.reply);
    _exit(write(report[1], &result, sizeof result) == ssize_t(sizeof result) ? 0 : 1);
  }
  close(report[1]);
  int status = 0;
  ProcessUntil([&] { return child < 0 || waitpid(child, &status, WNOHANG) == child; }, 30000);
  struct {
    char ok = 0;
    TWindowReply reply;
  } result;
  const bool read = ::read(report[0], &result, sizeof result) == ssize_t(sizeof result);
  close(report[0]);
  return read && result.ok ? std::optional(result.reply) : std::nullopt;
}

QByteArray Frame(const TWindowRequest& r) {
  return QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
}

TWindowRequest Send(unsigned msg, uint64_t w, int64_t l) {
  TWindowRequest r;
  r.Op = wsoSend;
  r.Msg = msg;
  r.WParam = w;
  r.LParam = l;
  return r;
}

class IpcLocal : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(RegisterWindowClass(kClass, kScope, window.Handle(), ProbeEndpoint(&log))); }
  void TearDown() override { UnregisterWindowClass(kClass, kScope); }
  TProbeWindow window{nullptr};
  TLogLines log;
};

} // namespace

TEST_F(IpcLocal, ForeignMessagesAndParametersAreDroppedAndLogged) {
  struct Case {
    const char* what;
    TWindowRequest request;
  };
  TWindowRequest badMagic = Send(WM_Sideload, 0, 5), reserved = Send(WM_Sideload, 0, 5), badOp = Send(WM_Stop, 0, 0);
  badMagic.Magic = 0;
  reserved.Reserved = 1;
  badOp.Op = 3;
  const Case cases[] = {
      {"erase background, a canvas pointer in wParam", Send(WM_ERASEBKGND, 0x7ffd12345678, 0)},
      {"the form's release", Send(CM_RELEASE, 0, 0)},
      {"a close request, not accepted here", Send(WM_CLOSE, 0, 0)},
      {"hand-over with a pointer in wParam", Send(WM_Sideload, 0x7ffd12345678, 5)},
      {"hand-over one character too long", Send(WM_Sideload, 0, 1001)},
      {"hand-over of a negative length", Send(WM_Sideload, 0, -1)},
      {"stop with a parameter", Send(WM_Stop, 0, 1)},
      {"not our magic", badMagic},
      {"the reserved field set", reserved},
      {"an unknown operation", badOp},
  };
  // Each from a peer of its own: a peer's lines are logged once a second.
  for (const Case& c : cases) {
    const int logged = log.Lines().size();
    const std::optional<TWindowReply> reply = ExchangeAsNewPeer(Frame(c.request));
    EXPECT_TRUE(!reply || reply->Done == 0) << c.what;
    EXPECT_TRUE(window.received.isEmpty()) << c.what;
    EXPECT_EQ(log.Lines().size(), logged + 1) << c.what;
  }
  EXPECT_TRUE(log.Lines().last().startsWith("Window socket TProbeMainWindow: ")) << log.Lines().last().toStdString();

  // The longest hand-over accepted still reaches the window.
  const std::optional<TWindowReply> reply = Exchange(Frame(Send(WM_Sideload, 0, 1000)));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->Done, 1u);
  ASSERT_EQ(window.received.size(), 1);
  EXPECT_EQ(window.received[0].LParam, 1000);
}

TEST_F(IpcLocal, StalledPeersNeitherHoldUpTheWindowNorFillTheQueue) {
  // Three times as many peers as there are places, each sending six bytes of a request and stopping.
  QList<int> stalled;
  for (int i = 0; i < 3 * TWindowSocketServer::kMaxConnections; ++i) {
    const int fd = Connect();
    ASSERT_GE(fd, 0) << "peer " << i;
    ASSERT_EQ(send(fd, "VWM2xx", 6, MSG_NOSIGNAL), 6);
    stalled << fd;
  }
  TWindowRequest ping;
  ping.Op = wsoPing;
  const std::optional<TWindowReply> pong = Exchange(Frame(ping));
  ASSERT_TRUE(pong);
  EXPECT_EQ(pong->Done, 1u);
  const std::optional<TWindowReply> handled = Exchange(Frame(Send(WM_Sideload, 0, 0)));
  ASSERT_TRUE(handled);
  EXPECT_EQ(handled->Done, 1u);
  EXPECT_EQ(window.received.size(), 1);

  // Every stalled peer is cut off in the end: made way for a newer one, or timed out.
  for (int fd : stalled) {
    const timeval tv{30, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char byte;
    // Closed after its bytes were read, or before (then reset).
    const ssize_t r = read(fd, &byte, 1);
    EXPECT_TRUE(r == 0 || (r < 0 && errno == ECONNRESET)) << r << " " << std::strerror(errno);
    close(fd);
  }
  const QStringList lines = log.Lines();
  EXPECT_TRUE(lines.filter("the oldest").size() > 0 && lines.filter("no whole request").size() > 0)
      << lines.join('\n').toStdString();
}

TEST_F(IpcLocal, TheSocketIsThereWhileTheWindowIsRegistered) {
  const QString file = PrivateRuntimeFolder() + '/' + ProbeSocket();
  EXPECT_TRUE(HasWindowEndpoint(kClass, kScope));
  EXPECT_TRUE(QFileInfo(file).exists());
  EXPECT_FALSE(HasWindowEndpoint("TOtherWindow", kScope));
  EXPECT_FALSE(HasWindowEndpoint(kClass, kScope + "x"));
  EXPECT_EQ(FindWindow(kClass, kScope), window.Handle());
  EXPECT_EQ(FindWindow(kClass, kScope + "x"), 0u);
  UnregisterWindowClass(kClass, kScope);
  EXPECT_FALSE(HasWindowEndpoint(kClass, kScope));
  EXPECT_FALSE(QFileInfo(file).exists()) << "the socket file goes with the registration";
}

// A flood of bad connections costs a line a second for each peer, not one a connection.
TEST(Ipc, APeersLinesAreLoggedOnceASecond) {
  TPeerLogRate rate;
  const struct {
    qint64 peer;
    int64_t second;
    bool logged;
  } lines[] = {
      {100, 7, true}, {100, 7, false}, {200, 7, true}, {100, 7, false}, // one each in a second
      {100, 8, true}, {100, 8, false}, {200, 9, true}, {100, 9, true},  // again in the next seconds
  };
  for (const auto& l : lines)
    EXPECT_EQ(rate.Allow(l.peer, l.second), l.logged) << l.peer << " at " << l.second;
}

// A window whose socket name another process of the user holds cannot be found by later starts: the registration
// fails and says so, naming the process.
TEST(Ipc, ATakenSocketNameIsLogged) {
  const QString name = "window.TTaken." + WindowScopeKey(kScope);
  TProbeWindow window(nullptr);
  TLogLines log;
  const int squatter = ListenUserSocket(name, 4);
  ASSERT_GE(squatter, 0);
  EXPECT_FALSE(RegisterWindowClass("TTaken", kScope, window.Handle(), ProbeEndpoint(&log)));
  EXPECT_EQ(errno, EADDRINUSE);
  EXPECT_EQ(log.Lines(), QStringList({QStringLiteral("Window socket TTaken: another process (%1) listens under its "
                                                     "name: later starts cannot find this window")
                                          .arg(getpid())}));
  close(squatter);
  RemoveUserSocket(name);
  EXPECT_TRUE(RegisterWindowClass("TTaken", kScope, window.Handle(), ProbeEndpoint(&log)));
  EXPECT_EQ(log.Lines().size(), 1);
  UnregisterWindowClass("TTaken", kScope);
}

// A socket file left by a process that ended without removing it gives way; one that a process listens on does not.
TEST(Ipc, ALeftoverSocketFileGivesWayToANewWindow) {
  const QString name = "window.TLeftover." + WindowScopeKey(kScope);
  const int live = ListenUserSocket(name, 1);
  ASSERT_GE(live, 0);
  EXPECT_EQ(ListenUserSocket(name, 1), -1);
  EXPECT_EQ(errno, EADDRINUSE);
  close(live); // the file stays, as after a crash
  ASSERT_TRUE(QFileInfo(PrivateRuntimeFolder() + '/' + name).exists());
  TProbeWindow window(nullptr);
  ASSERT_TRUE(RegisterWindowClass("TLeftover", kScope, window.Handle(), ProbeEndpoint(nullptr)));
  EXPECT_EQ(FindWindow("TLeftover", kScope), window.Handle());
  UnregisterWindowClass("TLeftover", kScope);
}

// Another user can neither reach the private folder's socket nor, where it reaches a window's socket at all, get an
// answer from it. Needs a second user to switch to (as root); skipped otherwise.
TEST(Ipc, OnlyTheUsersOwnProcessesAreServed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a child as another user";
  constexpr uid_t kOther = 65534;
  // A window socket in a folder that everybody may enter, as a listener that skipped the private folder would have.
  QTemporaryDir open;
  ASSERT_TRUE(QFile::setPermissions(open.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner | QFileDevice::ExeOther |
                                                     QFileDevice::ExeGroup));
  const QByteArray openPath = QFile::encodeName(open.path() + "/window");
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, openPath.constData(), size_t(openPath.size()));
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(chmod(openPath.constData(), 0777), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  TLogLines log;
  TProbeWindow window(nullptr);
  TWindowSocketServer server(listener, kClass, window.Handle(), ProbeEndpoint(&log), 42);
  const QByteArray privatePath = QFile::encodeName(PrivateRuntimeFolder() + '/' + ProbeSocket());
  ASSERT_TRUE(RegisterWindowClass(kClass, kScope, window.Handle(), ProbeEndpoint(nullptr)));

  // The child, as the other user: 1 when it reached the private socket, then 2 when the open one answered.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(kOther) != 0 || setuid(kOther) != 0) _exit(9);
    int result = 0;
    const auto tryConnect = [](const QByteArray& path) {
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un a{};
      a.sun_family = AF_UNIX;
      std::memcpy(a.sun_path, path.constData(), size_t(path.size()));
      if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
      close(fd);
      return -1;
    };
    if (const int fd = tryConnect(privatePath); fd >= 0) result |= 1;
    if (const int fd = tryConnect(openPath); fd >= 0) {
      TWindowRequest ping;
      ping.Op = wsoPing;
      TWindowReply reply;
      const timeval tv{10, 0};
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      if (send(fd, &ping, sizeof ping, MSG_NOSIGNAL) == sizeof ping && read(fd, &reply, sizeof reply) == sizeof reply)
        result |= 2;
    }
    _exit(result);
  }
  int status = 0;
  ASSERT_TRUE(ProcessUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, 20000));
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), 9) << "the child could not become the other user";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(ProcessUntil([&] { return !log.Lines().filter("of another user refused").isEmpty(); }))
      << log.Lines().join('\n').toStdString();
  EXPECT_TRUE(window.received.isEmpty());
  UnregisterWindowClass(kClass, kScope);
}

// Runs only as the child process of the test below, which asks for it by name (disabled otherwise).
TEST(Ipc, DISABLED_ChildWindow) {
  TProbeWindow window(nullptr);
  ASSERT_TRUE(RegisterWindowClass(kClass, kScope, window.Handle(), ProbeEndpoint(nullptr)));
  std::fputs("ready\n", stdout);
  std::fflush(stdout);
  QTimer::singleShot(30000, [] { QCoreApplication::exit(1); }); // a parent gone astray ends us too
  QCoreApplication::exec();
  UnregisterWindowClass(kClass, kScope);
}

TEST(Ipc, AWindowIsFoundByUserAndScopeInTheRuntimeFolder) {
  EXPECT_EQ(FindWindow(kClass, kScope), 0u);
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("VELMORA_IPC_PARENT", RunId());
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=Ipc.DISABLED_ChildWindow", "--gtest_also_run_disabled_tests"});
  ASSERT_TRUE(child.waitForStarted(10000));
  ASSERT_TRUE(ProcessUntil([&] { return HasWindowEndpoint(kClass, kScope); }, 20000));

  // Another scope does not find it, and neither does a process with another runtime folder.
  EXPECT_EQ(FindWindow(kClass, kScope + "-other"), 0u);
  {
    const QByteArray mine = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(elsewhere.path()));
    EXPECT_EQ(FindWindow(kClass, kScope), 0u);
    qputenv("XDG_RUNTIME_DIR", mine);
  }
  const HWND remote = FindWindow(kClass, kScope);
  ASSERT_NE(remote, 0u);
  const QString text = "hello";
  auto shm = TSharedMemory::Create(ProbeMemoryName(), size_t(text.size()) * 2);
  std::memcpy(shm->Data(), text.utf16(), size_t(text.size()) * 2);
  EXPECT_EQ(SendMessage(remote, WM_Sideload, 0, text.size()), 51);
  shm.reset();
  EXPECT_EQ(TSharedMemory::Open(ProbeMemoryName()), nullptr); // the creator removed it

  PostMessage(remote, WM_Stop, 0, 0);
  DispatchQueuedMessages(remote);
  EXPECT_TRUE(child.waitForFinished(20000));
  EXPECT_EQ(child.exitCode(), 0);
  EXPECT_FALSE(HasWindowEndpoint(kClass, kScope));
  EXPECT_EQ(FindWindow(kClass, kScope), 0u);
}
