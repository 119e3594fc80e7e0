// A manual-reset event: it stays signalled until it is reset, and wakes every waiter.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

enum TWaitResult { wrSignaled, wrTimeout };

constexpr uint32_t INFINITE = 0xFFFFFFFF;

class TEvent {
public:
  explicit TEvent(bool initialState = false) : fSignaled(initialState) {}
  TEvent(const TEvent&) = delete;
  TEvent& operator=(const TEvent&) = delete;

  void SetEvent();
  void ResetEvent();
  // Waits until the event is signalled or the time (milliseconds; INFINITE for no limit) ran out.
  TWaitResult WaitFor(uint32_t timeoutMs = INFINITE);

private:
  std::mutex fLock;
  std::condition_variable fCond;
  bool fSignaled;
};
