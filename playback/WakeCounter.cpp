/*
 * Each member takes fLock, and the waits compare the count with the caller's snapshot, so a
 * wake-up that came before the wait still ends it.
 */
#include "playback/WakeCounter.h"

void TWakeCounter::SetEvent() {
  {
    std::lock_guard<std::mutex> g(fLock);
    ++fCount;
  }
  // Waiters are notified once the lock is released.
  fCond.notify_all();
}

uint64_t TWakeCounter::Count() {
  std::lock_guard<std::mutex> g(fLock);
  return fCount;
}

void TWakeCounter::WaitPast(uint64_t seen) {
  std::unique_lock<std::mutex> g(fLock);
  fCond.wait(g, [&] { return fCount != seen; });
}

bool TWakeCounter::WaitPast(uint64_t seen, std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> g(fLock);
  return fCond.wait_for(g, limit, [&] { return fCount != seen; });
}
