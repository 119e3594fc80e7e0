// The process-wide start-up state of the main program, and the start-up lock that keeps a starting
// instance from being taken for a stalled one.
#pragma once

#include <QtGlobal>
#include <atomic>

// Set by any start-up step that must end the program; never cleared.
extern std::atomic<bool> StartupAborted;
// True from the start of the process until the main window has been shown.
extern std::atomic<bool> StartupInProgress;

// Held by a starting instance from the entry routine until its main window is shown. Another
// instance of the same user that finds the lock held knows the process is still starting, not
// stalled. The lock is a socket name of the process (platform/sys/UserSockets.h): it needs no folder
// and goes with the process.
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
