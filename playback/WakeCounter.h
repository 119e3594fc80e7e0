// A wake-up signal that counts: a waiter notes the count before it looks at what it waits for, and
// its wait returns at once when a wake-up came since, so none is lost between the look and the wait.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class TWakeCounter {
public:
  // Counts one wake-up and wakes every waiter.
  void SetEvent();
  uint64_t Count();
  // Waits until the count differs from seen.
  void WaitPast(uint64_t seen);
  // The same for at most limit; false when the time ran out.
  bool WaitPast(uint64_t seen, std::chrono::milliseconds limit);

private:
  std::mutex fLock;
  std::condition_variable fCond;
  uint64_t fCount = 0;
};
