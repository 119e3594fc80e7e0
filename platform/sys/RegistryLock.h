// The lock file beside a hive, which makes the changes of all processes one at a time. A change waits a
// bounded time for another process to let go of it and never blocks for good.
#pragma once

#include <QString>
#include <chrono>
#include <functional>

// How long a change waits in all for the lock, and how it pauses between attempts (empty: it sleeps).
// Tests give a pause that drives a clock of their own.
struct TRegistryLockWait {
  std::chrono::milliseconds Limit{3000};
  std::function<void(std::chrono::milliseconds)> Pause;
};

void SetRegistryLockWait(TRegistryLockWait wait);

class THiveLock {
public:
  enum TResult { hlTaken, hlHeld, hlFailed };

  THiveLock() = default;
  ~THiveLock();
  THiveLock(const THiveLock&) = delete;
  THiveLock& operator=(const THiveLock&) = delete;

  // Makes the folder and the lock file when missing and takes the lock, trying again after each pause until
  // the wait is over. hlHeld: another process kept it all the time; hlFailed: the lock file cannot be made
  // (Error says why).
  TResult Take(const QString& lockFileName);
  bool Taken() const { return fTaken; }
  QString Error() const { return fError; }

private:
  int fFd = -1;
  bool fTaken = false;
  QString fError;
};
