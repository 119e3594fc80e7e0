#include "platform/sys/IpcWindows.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr uint32_t kMagic = 0x314D5756; // "VWM1"
constexpr uint32_t kOpPing = 1, kOpSend = 2;
constexpr int kTimeoutMs = 10000;

struct Request {
  uint32_t magic;
  uint32_t op;
  uint32_t msg;
  uint32_t reserved;
  uint64_t wParam;
  int64_t lParam;
};

struct Reply {
  uint32_t magic;
  uint32_t ok;
  int64_t result;
};

// Class names become file names: letters, digits and underscores only.
QString SafeClassName(const QString& name) {
  QString s;
  for (QChar c : name.left(64)) s += (c.isLetterOrNumber() && c.unicode() < 128) || c == '_' ? c : QChar('_');
  return s;
}

void SetTimeouts(int fd) {
  timeval tv{kTimeoutMs / 1000, (kTimeoutMs % 1000) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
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

bool WriteAll(int fd, const void* buf, size_t n) {
  auto* p = static_cast<const char*>(buf);
  while (n > 0) {
    const ssize_t r = send(fd, p, n, MSG_NOSIGNAL);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= size_t(r);
  }
  return true;
}

bool PeerIsThisUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid();
}

bool FillAddress(const QString& path, sockaddr_un& addr) {
  const QByteArray native = QFile::encodeName(path);
  if (native.size() >= int(sizeof addr.sun_path)) return false;
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));
  return true;
}

// One request to the window behind a socket; false when nobody answered.
bool Call(const QString& path, uint32_t op, uint32_t msg, uint64_t w, int64_t l, int64_t& result) {
  sockaddr_un addr;
  if (!FillAddress(path, addr)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  SetTimeouts(fd);
  bool ok = false;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && PeerIsThisUser(fd)) {
    const Request req{kMagic, op, msg, 0, w, l};
    Reply rep{};
    ok = WriteAll(fd, &req, sizeof req) && ReadAll(fd, &rep, sizeof rep) && rep.magic == kMagic && rep.ok == 1;
    if (ok) result = rep.result;
  } else if (errno == ECONNREFUSED) {
    QFile::remove(path); // the process that made it is gone
  }
  close(fd);
  return ok;
}

// A window of another process, as the local handle table sees it.
class TRemoteWindow : public IMessageTarget {
public:
  explicit TRemoteWindow(QString path) : fPath(std::move(path)) {}
  void WndProc(TMessage& m) override {
    int64_t result = 0;
    if (Call(fPath, kOpSend, m.Msg, m.WParam, m.LParam, result)) m.Result = static_cast<LRESULT>(result);
  }

private:
  QString fPath;
};

struct Registration {
  int fd = -1;
  QString path;
  HWND window = 0;
  std::unique_ptr<QSocketNotifier> notifier;
};

QHash<QString, std::shared_ptr<Registration>>& Registrations() {
  static auto* r = new QHash<QString, std::shared_ptr<Registration>>;
  return *r;
}

QHash<QString, HWND>& RemoteHandles() {
  static auto* r = new QHash<QString, HWND>;
  return *r;
}

void Serve(Registration& reg) {
  const int fd = accept4(reg.fd, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  SetTimeouts(fd);
  Request req{};
  Reply rep{kMagic, 0, 0};
  if (PeerIsThisUser(fd) && ReadAll(fd, &req, sizeof req) && req.magic == kMagic) {
    rep.ok = 1;
    if (req.op == kOpSend)
      rep.result = SendMessage(reg.window, req.msg, static_cast<WPARAM>(req.wParam), static_cast<LPARAM>(req.lParam));
    else if (req.op != kOpPing)
      rep.ok = 0;
    WriteAll(fd, &rep, sizeof rep);
  }
  close(fd);
}

} // namespace

QString WindowSocketFolder() {
  QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (base.isEmpty()) base = QDir::tempPath() + "/velmora-" + QString::number(geteuid());
  const QString folder = base + "/velmora-windows";
  const QByteArray native = QFile::encodeName(folder);
  mkdir(QFile::encodeName(base).constData(), 0700);
  mkdir(native.constData(), 0700);
  // Only a folder of our own that nobody else may enter will do.
  struct stat st {};
  if (lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077))
    return QString();
  return folder;
}

bool RegisterWindowClass(const QString& ClassName, HWND Window) {
  UnregisterWindowClass(ClassName);
  const QString folder = WindowSocketFolder();
  if (folder.isEmpty()) return false;
  auto reg = std::make_shared<Registration>();
  reg->window = Window;
  reg->path = folder + "/" + SafeClassName(ClassName) + "." + QString::number(getpid());
  sockaddr_un addr;
  if (!FillAddress(reg->path, addr)) return false;
  QFile::remove(reg->path);
  reg->fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (reg->fd < 0) return false;
  if (bind(reg->fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(reg->fd, 8) != 0) {
    close(reg->fd);
    return false;
  }
  chmod(QFile::encodeName(reg->path).constData(), 0600);
  reg->notifier = std::make_unique<QSocketNotifier>(reg->fd, QSocketNotifier::Read);
  Registration* raw = reg.get();
  QObject::connect(reg->notifier.get(), &QSocketNotifier::activated, reg->notifier.get(),
                   [raw] { RunGuarded(nullptr, [raw] { Serve(*raw); }); });
  Registrations().insert(ClassName, reg);
  return true;
}

void UnregisterWindowClass(const QString& ClassName) {
  std::shared_ptr<Registration> reg = Registrations().take(ClassName);
  if (!reg) return;
  reg->notifier.reset();
  close(reg->fd);
  QFile::remove(reg->path);
}

HWND FindWindow(const QString& ClassName) {
  if (auto reg = Registrations().value(ClassName); reg && IsWindow(reg->window)) return reg->window;
  const QString folder = WindowSocketFolder();
  if (folder.isEmpty()) return 0;
  const QString prefix = SafeClassName(ClassName) + ".";
  const QStringList entries = QDir(folder).entryList({prefix + "*"}, QDir::System | QDir::Files, QDir::Name);
  for (const QString& entry : entries) {
    const QString path = folder + "/" + entry;
    int64_t ignored = 0;
    if (!Call(path, kOpPing, 0, 0, 0, ignored)) continue;
    HWND& handle = RemoteHandles()[path];
    if (!IsWindow(handle)) handle = AllocateHWnd(new TRemoteWindow(path));
    return handle;
  }
  return 0;
}
