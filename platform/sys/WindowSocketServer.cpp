/*
 * Serves a window's socket on a worker thread. It accepts connections from processes of this user,
 * reads one fixed-size request from each and answers pings at once. Accepted messages go to the
 * main thread as a queued call, which sends the message to the window and writes the reply. The
 * worker polls a wake eventfd, the listening socket and each open connection; the destructor
 * signals the eventfd and joins. Queued calls hold TShared and their connection through shared
 * pointers, so they can run after the server is gone; they then reply with Done 0.
 */
#include "platform/sys/WindowSocketServer.h"

#include "platform/rtl/Threads.h"
#include "platform/sys/UserSockets.h"
#include "platform/sys/WindowSocketFrames.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A connection handed to the main thread: closed with the last call that holds it.
class TOwnedFd {
public:
  explicit TOwnedFd(int fd) : fFd(fd) {}
  // Closing happens here, so a handed-over connection ends when the last queued-call copy holding
  // it is destroyed.
  ~TOwnedFd() { close(fFd); }
  TOwnedFd(const TOwnedFd&) = delete;
  TOwnedFd& operator=(const TOwnedFd&) = delete;
  int Fd() const { return fFd; }

private:
  int fFd;
};

// MSG_NOSIGNAL keeps a departed peer from raising SIGPIPE, and MSG_DONTWAIT keeps the main thread
// from blocking on a send.
void Answer(int fd, bool done, int64_t result) {
  TWindowReply reply;
  reply.Done = done ? 1 : 0;
  reply.Result = result;
  // A new connection's buffer always has room for one reply; a peer that has gone loses it.
  (void)!send(fd, &reply, sizeof reply, MSG_DONTWAIT | MSG_NOSIGNAL);
}

// For example, 255 gives "$FF".
QString Hex(uint64_t value) {
  return QStringLiteral("$") + QString::number(value, 16).toUpper();
}

} // namespace

struct TWindowSocketServer::TConnection {
  int fd = -1;
  qint64 pid = 0;
  Clock::time_point deadline;
  TWindowRequest request;
  // Counts the request bytes read so far; the request is handled when it reaches sizeof request.
  size_t have = 0;
};

// What the calls waiting for the main thread share with the server.
struct TWindowSocketServer::TShared {
  HWND window = 0;
  bool active = true; // main thread only: false once the window is unregistered
  // Raised on the worker and lowered on the main thread, hence atomic; it counts queued calls that
  // have not run yet.
  std::atomic<int> waiting{0};
};

TWindowSocketServer::TWindowSocketServer(int ListenFd, const QString& ClassName, HWND Window, TWindowEndpoint Endpoint,
                                         int64_t ScopeTag)
    : fListen(ListenFd), fWake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), fClassName(ClassName),
      fEndpoint(std::move(Endpoint)), fScopeTag(ScopeTag), fShared(std::make_shared<TShared>()) {
  fShared->window = Window;
  // The thread starts last, after every member it uses has been set.
  fThread = std::thread([this] { RunWorker([this] { Run(); }); });
}

TWindowSocketServer::~TWindowSocketServer() {
  // Queued calls that run after this see active false and reply with Done 0.
  fShared->active = false;
  const uint64_t one = 1;
  (void)!write(fWake, &one, sizeof one);
  // join returns once Run sees the eventfd and has closed its connections; only then are the
  // descriptors closed.
  fThread.join();
  close(fWake);
  close(fListen);
}

void TWindowSocketServer::Log(const QString& text) const {
  if (fEndpoint.Log) fEndpoint.Log(QStringLiteral("Window socket %1: ").arg(fClassName) + text);
}

void TWindowSocketServer::LogPeer(qint64 Pid, const QString& text) {
  // The rate limit is keyed by the peer process and the current whole second of the steady clock.
  const int64_t second = std::chrono::duration_cast<std::chrono::seconds>(Clock::now().time_since_epoch()).count();
  if (fLogRate.Allow(Pid, second)) Log(text);
}

// Each pass first closes connections past their deadline. Connections are kept in arrival order
// with one timeout each, so the front one expires first. The poll timeout is that deadline or the
// end of an accept pause, whichever is sooner, and infinite when neither applies.
void TWindowSocketServer::Run() {
  std::vector<TConnection> connections; // oldest first
  std::vector<pollfd> polled;
  Clock::time_point acceptFrom{};
  for (;;) {
    const Clock::time_point now = Clock::now();
    std::erase_if(connections, [&](const TConnection& c) {
      if (c.deadline > now) return false;
      LogPeer(c.pid, QStringLiteral("process %1 sent no whole request within %2 ms; connection closed")
                         .arg(c.pid)
                         .arg(kRequestTimeoutMs));
      close(c.fd);
      return true;
    });
    const auto until = [&](Clock::time_point t) {
      // Adding 1 ms makes poll wake after the deadline, not just before it; a deadline 2.6 ms away
      // gives 2 + 1 = 3.
      return int(std::chrono::duration_cast<std::chrono::milliseconds>(t - now).count()) + 1;
    };
    int timeout = connections.empty() ? -1 : until(connections.front().deadline);
    const bool accepting = acceptFrom <= now;
    if (!accepting) timeout = timeout < 0 ? until(acceptFrom) : std::min(timeout, until(acceptFrom));
    // While accepting is paused the listener stays in the set with no events, which keeps
    // connection i at polled[i + 2].
    polled.assign({{fWake, POLLIN, 0}, {fListen, short(accepting ? POLLIN : 0), 0}});
    for (const TConnection& c : connections)
      polled.push_back({c.fd, POLLIN, 0});
    if (poll(polled.data(), nfds_t(polled.size()), timeout) < 0 && errno != EINTR) {
      Log(QStringLiteral("cannot wait for connections; the window is no longer served"));
      break;
    }
    // Any event on the eventfd ends the loop; only the destructor writes to it.
    if (polled[0].revents) break;
    for (size_t i = 0; i < connections.size(); ++i)
      if (polled[i + 2].revents && Read(connections[i])) connections[i].fd = -1;
    std::erase_if(connections, [](const TConnection& c) { return c.fd < 0; });
    // Accept fails only when descriptors or memory run out. New connections then wait
    // kAcceptPauseMs, so the loop does not spin on a ready listener it cannot serve.
    if (accepting && polled[1].revents && !Accept(connections))
      acceptFrom = Clock::now() + std::chrono::milliseconds(kAcceptPauseMs);
  }
  for (const TConnection& c : connections)
    close(c.fd);
}

bool TWindowSocketServer::Accept(std::vector<TConnection>& connections) {
  for (;;) {
    const int fd = accept4(fListen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      // Any other error, EAGAIN included, ends this round without a pause.
      if (errno != EMFILE && errno != ENFILE && errno != ENOBUFS && errno != ENOMEM) return true;
      Log(QStringLiteral("cannot take a connection (%1); trying again shortly")
              .arg(QString::fromLocal8Bit(strerror(errno))));
      return false;
    }
    TConnection c;
    c.fd = fd;
    uint uid = 0;
    // The uid is checked before the connection counts against kMaxConnections, so another user's
    // connections never push out this user's.
    if (!SocketPeer(fd, uid, c.pid) || uid != uint(geteuid())) {
      LogPeer(c.pid, QStringLiteral("connection of process %1 of another user refused").arg(c.pid));
      close(fd);
      continue;
    }
    // When the list is full, the oldest connection is closed to make room for the new one.
    if (int(connections.size()) >= kMaxConnections) {
      LogPeer(connections.front().pid,
              QStringLiteral("too many connections; the oldest (process %1) closed").arg(connections.front().pid));
      close(connections.front().fd);
      connections.erase(connections.begin());
    }
    c.deadline = Clock::now() + std::chrono::milliseconds(kRequestTimeoutMs);
    connections.push_back(c);
  }
}

bool TWindowSocketServer::Read(TConnection& c) {
  // Bytes go straight into the request at offset have, so a request split over several reads is
  // assembled in place.
  const ssize_t r = read(c.fd, reinterpret_cast<char*>(&c.request) + c.have, sizeof c.request - c.have);
  if (r < 0 && (errno == EAGAIN || errno == EINTR)) return false;
  // Zero means end of stream; any other error also closes the connection.
  if (r <= 0) {
    // A peer that only tests whether the socket is there sends nothing.
    if (c.have > 0) LogPeer(c.pid, QStringLiteral("process %1 sent part of a request only").arg(c.pid));
    close(c.fd);
    return true;
  }
  c.have += size_t(r);
  if (c.have < sizeof c.request) return false;
  Handle(c);
  return true;
}

void TWindowSocketServer::Handle(TConnection& c) {
  const TWindowRequest& r = c.request;
  // A wrong magic, a non-zero Reserved or an unknown Op drops the connection without a reply.
  if (r.Magic != kWindowSocketMagic || r.Reserved != 0 || (r.Op != wsoPing && r.Op != wsoSend)) {
    LogPeer(c.pid, QStringLiteral("process %1 sent something that is not a request; dropped").arg(c.pid));
    close(c.fd);
    return;
  }
  if (r.Op == wsoPing) {
    // A ping is answered on the worker with the scope tag, without involving the main thread.
    Answer(c.fd, true, fScopeTag);
    close(c.fd);
    return;
  }
  const auto accepted = std::find_if(fEndpoint.Accepted.cbegin(), fEndpoint.Accepted.cend(),
                                     [&](const TAcceptedMessage& a) { return a.Msg == r.Msg; });
  // The message must be listed in Accepted, with WParam and LParam within that entry's limits and
  // LParam not negative. With MaxLParam 10, an LParam of -1 or 11 is refused.
  const bool inRange = accepted != fEndpoint.Accepted.cend() && r.WParam <= accepted->MaxWParam && r.LParam >= 0 &&
                       r.LParam <= accepted->MaxLParam;
  QCoreApplication* app = QCoreApplication::instance();
  // The waiting limit bounds how many calls sit in the main thread's queue; a missing application
  // object also refuses the message.
  if (!inRange || !app || fShared->waiting >= kMaxWaiting) {
    LogPeer(c.pid, QStringLiteral("message %1 (wParam %2, lParam %3) from process %4 dropped%5")
                       .arg(Hex(r.Msg), Hex(r.WParam))
                       .arg(r.LParam)
                       .arg(c.pid)
                       .arg(inRange ? QStringLiteral(": too many wait already") : QString()));
    Answer(c.fd, false, 0);
    close(c.fd);
    return;
  }
  // The count is raised before queuing so that the limit holds while the call waits.
  ++fShared->waiting;
  // From here TOwnedFd owns the descriptor; Run only marks the connection's fd -1 and does not
  // close it.
  auto connection = std::make_shared<TOwnedFd>(c.fd);
  QMetaObject::invokeMethod(
      app,
      [shared = fShared, connection, msg = r.Msg, w = WPARAM(r.WParam), l = LPARAM(r.LParam)] {
        --shared->waiting;
        bool done = false;
        LRESULT result = 0;
        // done becomes true only when the window is still registered and SendMessage returned
        // inside the guarded call.
        if (shared->active)
          RunGuarded(nullptr, [&] {
            result = SendMessage(shared->window, msg, w, l);
            done = true;
          });
        // The reply is written from the main thread; the connection closes when this lambda is
        // destroyed.
        Answer(connection->Fd(), done, result);
      },
      Qt::QueuedConnection);
}
