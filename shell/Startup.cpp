#include "shell/Startup.h"

#include "platform/sys/UserSockets.h"

#include <QString>
#include <unistd.h>

std::atomic<bool> StartupAborted{false};
std::atomic<bool> StartupInProgress{true};
TStartupLock StartupLock;

namespace {

const QString kLockName = QStringLiteral("Velmora.starting");

} // namespace

bool TStartupLock::Acquire() {
  if (fFd < 0) fFd = ListenUserSocket(kLockName, 1);
  return fFd >= 0;
}

void TStartupLock::Release() {
  if (fFd < 0) return;
  close(fFd);
  fFd = -1;
}

bool TStartupLock::IsStarting(qint64 pid) {
  return UserSocketListening(pid, kLockName);
}
