#include "platform/sys/UserSockets.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool FillAddress(qint64 pid, const QString& name, sockaddr_un& addr, socklen_t& length) {
  const QByteArray path =
      "velmora/" + QByteArray::number(uint(geteuid())) + '/' + QByteArray::number(pid) + '/' + name.toUtf8();
  // The abstract name space: a leading zero byte, then the name (no terminating zero).
  if (path.size() + 1 > int(sizeof addr.sun_path)) return false;
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path + 1, path.constData(), size_t(path.size()));
  length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(path.size()));
  return true;
}

// A non-blocking connection to the name: the descriptor, or -1 with errno (EAGAIN: the queue is full).
int ConnectNow(qint64 pid, const QString& name) {
  sockaddr_un addr;
  socklen_t length = 0;
  if (pid <= 0 || !FillAddress(pid, name, addr, length)) {
    errno = EINVAL;
    return -1;
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), length) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

} // namespace

int ListenUserSocket(const QString& Name, int Backlog) {
  sockaddr_un addr;
  socklen_t length = 0;
  if (!FillAddress(getpid(), Name, addr, length)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), length) != 0 || listen(fd, Backlog) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

bool SocketPeer(int Fd, uint& Uid, qint64& Pid) {
  ucred cred{};
  socklen_t length = sizeof cred;
  if (getsockopt(Fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
  Uid = uint(cred.uid);
  Pid = cred.pid;
  return true;
}

int ConnectUserSocket(qint64 Pid, const QString& Name) {
  const int fd = ConnectNow(Pid, Name);
  if (fd < 0) return -1;
  uint uid = 0;
  qint64 pid = 0;
  // Another user may have taken the name first; only process Pid of this user will do.
  if (!SocketPeer(fd, uid, pid) || uid != uint(geteuid()) || pid != Pid ||
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool UserSocketListening(qint64 Pid, const QString& Name) {
  const int fd = ConnectNow(Pid, Name);
  if (fd >= 0) {
    close(fd);
    return true;
  }
  return errno == EAGAIN;
}
