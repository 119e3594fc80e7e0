/*
 * Places Unix stream sockets as files in the private runtime folder and checks peers with
 * SO_PEERCRED. FillAddress builds the path address used to listen, remove and connect. ConnectNow
 * makes the non-blocking connect that ConnectUserSocket and UserSocketListening both use.
 * ListenUserSocket uses UserSocketListening to tell a live listener from a leftover socket file.
 */
#include "platform/sys/UserSockets.h"

#include "platform/sys/UserRuntime.h"

#include <QFile>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool FillAddress(const QString& name, sockaddr_un& addr, socklen_t& length) {
  const QString folder = PrivateRuntimeFolder();
  if (folder.isEmpty()) {
    errno = EACCES;
    return false;
  }
  const QByteArray path = QFile::encodeName(folder + '/' + name);
  // The path and its terminating zero must fit in sun_path; a longer path fails with ENAMETOOLONG
  // rather than being cut short.
  if (size_t(path.size()) + 1 > sizeof addr.sun_path) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
  // The length covers the family field, the path and its zero byte.
  length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(path.size()) + 1);
  return true;
}

// A non-blocking connection to the name: the descriptor, or -1 with errno (EAGAIN: the queue is full).
int ConnectNow(const QString& name) {
  sockaddr_un addr;
  socklen_t length = 0;
  if (!FillAddress(name, addr, length)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  // For a Unix socket a non-blocking connect succeeds or fails at once, so there is no pending
  // state to wait for.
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
  if (!FillAddress(Name, addr, length)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  bool bound = bind(fd, reinterpret_cast<sockaddr*>(&addr), length) == 0;
  // On EADDRINUSE the file is removed and bind retried only when nothing answers a connection on
  // it, so a running listener is never displaced. A second failure is returned to the caller.
  if (!bound && errno == EADDRINUSE) {
    if (UserSocketListening(Name)) {
      close(fd);
      errno = EADDRINUSE;
      return -1;
    }
    unlink(addr.sun_path);
    bound = bind(fd, reinterpret_cast<sockaddr*>(&addr), length) == 0;
  }
  if (!bound || listen(fd, Backlog) != 0) {
    // errno is saved across close so that the caller sees the real cause.
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

void RemoveUserSocket(const QString& Name) {
  sockaddr_un addr;
  socklen_t length = 0;
  if (FillAddress(Name, addr, length)) unlink(addr.sun_path);
}

bool SocketPeer(int Fd, uint& Uid, qint64& Pid) {
  ucred cred{};
  socklen_t length = sizeof cred;
  if (getsockopt(Fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
  Uid = uint(cred.uid);
  Pid = cred.pid;
  return true;
}

int ConnectUserSocket(const QString& Name, qint64 Pid, qint64* PeerPid) {
  const int fd = ConnectNow(Name);
  if (fd < 0) return -1;
  uint uid = 0;
  qint64 pid = 0;
  // The listener must run as this effective user, and must be process Pid when Pid is not 0. Only
  // then is the descriptor switched to blocking mode.
  if (!SocketPeer(fd, uid, pid) || uid != uint(geteuid()) || (Pid != 0 && pid != Pid) ||
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(fd);
    return -1;
  }
  if (PeerPid) *PeerPid = pid;
  return fd;
}

bool UserSocketListening(const QString& Name) {
  const int fd = ConnectNow(Name);
  if (fd >= 0) {
    close(fd);
    return true;
  }
  // A full backlog makes the non-blocking connect fail with EAGAIN, which still shows that a
  // listener exists. Any other failure, such as a refused connection or a missing file, gives
  // false.
  return errno == EAGAIN;
}
