/*
 * Implements TEvent as a flag guarded by a mutex plus a condition variable; each wait re-checks
 * the flag, so a spurious wake-up keeps waiting.
 */
#include "platform/rtl/SyncObjs.h"

#include <chrono>

void TEvent::SetEvent() {
  {
    std::lock_guard<std::mutex> g(fLock);
    fSignaled = true;
  }
  // Notifying after the lock is released lets a woken waiter take it at once.
  fCond.notify_all();
}

void TEvent::ResetEvent() {
  std::lock_guard<std::mutex> g(fLock);
  fSignaled = false;
}

TWaitResult TEvent::WaitFor(uint32_t timeoutMs) {
  std::unique_lock<std::mutex> g(fLock);
  if (timeoutMs == INFINITE) {
    fCond.wait(g, [this] { return fSignaled; });
    return wrSignaled;
  }
  return fCond.wait_for(g, std::chrono::milliseconds(timeoutMs), [this] { return fSignaled; }) ? wrSignaled : wrTimeout;
}
