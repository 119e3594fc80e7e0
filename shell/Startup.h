// The process-wide start-up state of the main program, and the start-up lock that keeps a starting
// instance from being taken for a stalled one.
#pragma once

#include <QtGlobal>
#include <atomic>

// Set by any start-up step that must end the program; never cleared.
extern std::atomic<bool> StartupAborted;
// True from the start of the process until the main window has been shown.
extern std::atomic<bool> StartupInProgress;
// False when this start runs beside the process that writes the same user's files (--Allow2): it then writes
// neither the user file nor the usage counters, and says so in its title.
extern std::atomic<bool> WritesUserFiles;

// Held by a starting instance from the entry routine until its main window is shown. Another
// instance of the same user that finds the lock held knows the process is still starting, not
// stalled. The lock is a socket of the user named after the process (platform/sys/UserSockets.h): nobody
// else can make it, and it is taken by no one once the process has gone.
class TStartupLock {
public:
  TStartupLock() = default;
  ~TStartupLock() { Release(); }
  TStartupLock(const TStartupLock&) = delete;
  TStartupLock& operator=(const TStartupLock&) = delete;

  // Takes this process's lock; false when it cannot be taken.
  bool Acquire();
  void Release();

  // The process holds its start-up lock.
  static bool IsStarting(qint64 pid);

private:
  int fFd = -1;
};

// This process's start-up lock: taken by the entry routine, let go when the main window has been shown.
extern TStartupLock StartupLock;
