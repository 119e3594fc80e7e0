#include "platform/sys/IpcWindows.h"

#include "platform/sys/Processes.h"
#include "platform/sys/UserSockets.h"
#include "platform/sys/WindowSocketFrames.h"
#include "platform/sys/WindowSocketServer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QHash>
#include <algorithm>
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

// Class names become socket names: letters, digits and underscores only.
QString SocketName(const QString& className) {
  QString s = QStringLiteral("window.");
  for (QChar c : className.left(64))
    s += (c.isLetterOrNumber() && c.unicode() < 128) || c == '_' ? c : QChar('_');
  return s;
}

int64_t ScopeTag() {
  const QByteArray digest = QCryptographicHash::hash(qgetenv("VELMORA_WINDOW_SCOPE"), QCryptographicHash::Sha256);
  int64_t tag = 0;
  std::memcpy(&tag, digest.constData(), sizeof tag);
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

// One request to the window of process Pid; false when nobody answered, or refused it.
bool Call(qint64 pid, const QString& socketName, const TWindowRequest& request, int timeoutMs, int64_t& result) {
  const int fd = ConnectUserSocket(pid, socketName);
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
    if (Call(fPid, fSocketName, request, kSendTimeoutMs, result)) m.Result = static_cast<LRESULT>(result);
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

bool RegisterWindowClass(const QString& ClassName, HWND Window, TWindowEndpoint Endpoint) {
  UnregisterWindowClass(ClassName);
  if (!QCoreApplication::instance()) return false;
  const int fd = ListenUserSocket(SocketName(ClassName), kBacklog);
  if (fd < 0) return false;
  auto reg = std::make_shared<Registration>();
  reg->window = Window;
  reg->server = std::make_unique<TWindowSocketServer>(fd, ClassName, Window, std::move(Endpoint), ScopeTag());
  Registrations().insert(ClassName, reg);
  return true;
}

void UnregisterWindowClass(const QString& ClassName) {
  Registrations().remove(ClassName);
}

HWND FindWindow(const QString& ClassName) {
  if (auto reg = Registrations().value(ClassName); reg && IsWindow(reg->window)) return reg->window;
  const QString name = SocketName(ClassName);
  const int64_t scope = ScopeTag();
  QVector<TProcessEntry> processes = ListProcesses();
  std::sort(processes.begin(), processes.end(),
            [](const TProcessEntry& a, const TProcessEntry& b) { return a.pid < b.pid; });
  TWindowRequest ping;
  ping.Op = wsoPing;
  for (const TProcessEntry& p : processes) {
    int64_t answer = 0;
    if (p.pid == getpid() || !Call(p.pid, name, ping, kPingTimeoutMs, answer) || answer != scope) continue;
    HWND& handle = RemoteHandles()[name + '.' + QString::number(p.pid)];
    if (!IsWindow(handle)) handle = AllocateHWnd(new TRemoteWindow(p.pid, name));
    return handle;
  }
  return 0;
}

bool HasWindowEndpoint(const QString& ClassName, qint64 Pid) {
  return UserSocketListening(Pid, SocketName(ClassName));
}
