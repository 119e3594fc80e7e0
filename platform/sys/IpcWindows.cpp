#include "platform/sys/IpcWindows.h"

#include "platform/sys/UserSockets.h"
#include "platform/sys/WindowSocketFrames.h"
#include "platform/sys/WindowSocketServer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QHash>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A ping is answered by the socket's own thread; a message waits for the window's main thread.
constexpr int kPingTimeoutMs = 2000;
constexpr int kSendTimeoutMs = 10000;
constexpr int kBacklog = 16;

QByteArray ScopeDigest(const QString& scope) {
  return QCryptographicHash::hash(scope.toUtf8(), QCryptographicHash::Sha256);
}

// Class names become socket names: letters, digits and underscores only, then the scope's key.
QString SocketName(const QString& className, const QString& scope) {
  QString s = QStringLiteral("window.");
  for (QChar c : className.left(64))
    s += (c.isLetterOrNumber() && c.unicode() < 128) || c == '_' ? c : QChar('_');
  return s + '.' + WindowScopeKey(scope);
}

// What the window's socket answers a ping with.
int64_t ScopeTag(const QString& scope) {
  const QByteArray digest = ScopeDigest(scope);
  int64_t tag = 0;
  std::memcpy(&tag, digest.constData() + 8, sizeof tag);
  return tag;
}

bool ReadAll(int fd, void* buf, size_t n) {
  auto* p = static_cast<char*>(buf);
  while (n > 0) {
    const ssize_t r = read(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= size_t(r);
  }
  return true;
}

// Why no socket could be made under the name, for the log: another process of this user listens under it (named
// when it can be told), or the system's reason.
QString ListenFailure(const QString& socketName, int error) {
  if (error != EADDRINUSE) return QStringLiteral("no socket: %1").arg(QString::fromLocal8Bit(strerror(error)));
  qint64 pid = 0;
  if (const int fd = ConnectUserSocket(socketName, 0, &pid); fd >= 0) close(fd);
  return QStringLiteral("another process%1 listens under its name: later starts cannot find this window")
      .arg(pid > 0 ? QStringLiteral(" (%1)").arg(pid) : QString());
}

// One request to the window listening under the name (of process Pid, when it is not 0); false when nobody
// answered, or refused it. The listener's process goes to PeerPid.
bool Call(const QString& socketName, qint64 pid, const TWindowRequest& request, int timeoutMs, int64_t& result,
          qint64* peerPid = nullptr) {
  const int fd = ConnectUserSocket(socketName, pid, peerPid);
  if (fd < 0) return false;
  const timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  TWindowReply reply;
  const bool ok = send(fd, &request, sizeof request, MSG_NOSIGNAL) == ssize_t(sizeof request) &&
                  ReadAll(fd, &reply, sizeof reply) && reply.Magic == kWindowSocketMagic && reply.Done == 1;
  close(fd);
  if (ok) result = reply.Result;
  return ok;
}

// A window of another process, as the local handle table sees it.
class TRemoteWindow : public IMessageTarget {
public:
  TRemoteWindow(qint64 pid, QString socketName) : fPid(pid), fSocketName(std::move(socketName)) {}
  void WndProc(TMessage& m) override {
    TWindowRequest request;
    request.Op = wsoSend;
    request.Msg = m.Msg;
    request.WParam = m.WParam;
    request.LParam = m.LParam;
    int64_t result = 0;
    if (Call(fSocketName, fPid, request, kSendTimeoutMs, result)) m.Result = static_cast<LRESULT>(result);
  }

private:
  qint64 fPid;
  QString fSocketName;
};

struct Registration {
  HWND window = 0;
  std::unique_ptr<TWindowSocketServer> server;
};

QHash<QString, std::shared_ptr<Registration>>& Registrations() {
  static auto* r = new QHash<QString, std::shared_ptr<Registration>>;
  return *r;
}

QHash<QString, HWND>& RemoteHandles() {
  static auto* r = new QHash<QString, HWND>;
  return *r;
}

} // namespace

bool RegisterWindowClass(const QString& ClassName, const QString& Scope, HWND Window, TWindowEndpoint Endpoint) {
  UnregisterWindowClass(ClassName, Scope);
  if (!QCoreApplication::instance()) return false;
  const QString name = SocketName(ClassName, Scope);
  const int fd = ListenUserSocket(name, kBacklog);
  if (fd < 0) {
    const int error = errno;
    if (Endpoint.Log) Endpoint.Log(QStringLiteral("Window socket %1: ").arg(ClassName) + ListenFailure(name, error));
    errno = error;
    return false;
  }
  auto reg = std::make_shared<Registration>();
  reg->window = Window;
  reg->server = std::make_unique<TWindowSocketServer>(fd, ClassName, Window, std::move(Endpoint), ScopeTag(Scope));
  Registrations().insert(name, reg);
  return true;
}

void UnregisterWindowClass(const QString& ClassName, const QString& Scope) {
  const QString name = SocketName(ClassName, Scope);
  if (Registrations().remove(name) == 0) return;
  // The server has closed the socket: nobody else listens under the name in between.
  RemoveUserSocket(name);
}

HWND FindWindow(const QString& ClassName, const QString& Scope) {
  const QString name = SocketName(ClassName, Scope);
  if (auto reg = Registrations().value(name); reg && IsWindow(reg->window)) return reg->window;
  TWindowRequest ping;
  ping.Op = wsoPing;
  int64_t answer = 0;
  qint64 pid = 0;
  if (!Call(name, 0, ping, kPingTimeoutMs, answer, &pid) || answer != ScopeTag(Scope) || pid == getpid()) return 0;
  HWND& handle = RemoteHandles()[name + '.' + QString::number(pid)];
  if (!IsWindow(handle)) handle = AllocateHWnd(new TRemoteWindow(pid, name));
  return handle;
}

bool HasWindowEndpoint(const QString& ClassName, const QString& Scope) {
  return UserSocketListening(SocketName(ClassName, Scope));
}

QString WindowScopeKey(const QString& Scope) {
  return QString::fromLatin1(ScopeDigest(Scope).left(8).toHex());
}
