#include "shell/Startup.h"

#include "platform/sys/IpcWindows.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

std::atomic<bool> StartupAborted{false};
std::atomic<bool> StartupInProgress{true};
TStartupLock StartupLock;

QString TStartupLock::LockFileName(qint64 pid) {
  return WindowSocketFolder() + QStringLiteral("/Velmora.starting.%1").arg(pid);
}

bool TStartupLock::Acquire() {
  if (fFd >= 0) return true;
  fFileName = LockFileName(getpid());
  const QByteArray name = QFile::encodeName(fFileName);
  fFd = open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fFd < 0) return false;
  if (flock(fFd, LOCK_EX | LOCK_NB) != 0) {
    close(fFd);
    fFd = -1;
    return false;
  }
  return true;
}

void TStartupLock::Release() {
  if (fFd < 0) return;
  QFile::remove(fFileName);
  close(fFd);
  fFd = -1;
}

bool TStartupLock::IsStarting(qint64 pid) {
  const QByteArray name = QFile::encodeName(LockFileName(pid));
  const int fd = open(name.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool held = false;
  if (flock(fd, LOCK_SH | LOCK_NB) != 0)
    held = errno == EWOULDBLOCK;
  else
    flock(fd, LOCK_UN);
  close(fd);
  return held;
}
