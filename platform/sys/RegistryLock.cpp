#include "platform/sys/RegistryLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

// A writer holds the lock for one read and write of a small file: a short pause between attempts is enough.
constexpr std::chrono::milliseconds kPauseStep{50};

QMutex waitMutex;
TRegistryLockWait lockWait;

TRegistryLockWait currentWait() {
  QMutexLocker lock(&waitMutex);
  return lockWait;
}

} // namespace

void SetRegistryLockWait(TRegistryLockWait wait) {
  QMutexLocker lock(&waitMutex);
  lockWait = std::move(wait);
}

THiveLock::~THiveLock() {
  if (fFd >= 0) ::close(fFd);
}

THiveLock::TResult THiveLock::Take(const QString& lockFileName) {
  QDir().mkpath(QFileInfo(lockFileName).absolutePath());
  fFd = ::open(QFile::encodeName(lockFileName).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fFd < 0) {
    fError = QStringLiteral("Cannot create file \"%1\". %2").arg(lockFileName, QString::fromLocal8Bit(strerror(errno)));
    return hlFailed;
  }
  const TRegistryLockWait wait = currentWait();
  std::chrono::milliseconds waited{0};
  for (;;) {
    if (::flock(fFd, LOCK_EX | LOCK_NB) == 0) break;
    // A file system without locks: the change goes on without one, as it always did there.
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (waited >= wait.Limit) return hlHeld;
    const std::chrono::milliseconds step = std::min(kPauseStep, wait.Limit - waited);
    if (wait.Pause)
      wait.Pause(step);
    else
      std::this_thread::sleep_for(step);
    waited += step;
  }
  fTaken = true;
  return hlTaken;
}
