/*
 * Keeps the process-wide start-up flags and the start-up lock. The lock is a listening user socket
 * named "starting." plus the process number, which any process can test by number through
 * IsStarting.
 */
#include "shell/Startup.h"

#include "platform/sys/UserSockets.h"

#include <QString>
#include <unistd.h>

std::atomic<bool> StartupAborted{false};
std::atomic<bool> StartupInProgress{true};
std::atomic<bool> WritesUserFiles{true};
TStartupLock StartupLock;

namespace {

QString LockName(qint64 pid) {
  return QStringLiteral("starting.%1").arg(pid);
}

} // namespace

bool TStartupLock::Acquire() {
  // A second Acquire keeps the socket it already holds and opens no new one.
  if (fFd < 0) fFd = ListenUserSocket(LockName(getpid()), 1);
  return fFd >= 0;
}

void TStartupLock::Release() {
  if (fFd < 0) return;
  close(fFd);
  fFd = -1;
  RemoveUserSocket(LockName(getpid()));
}

bool TStartupLock::IsStarting(qint64 pid) {
  return UserSocketListening(LockName(pid));
}
