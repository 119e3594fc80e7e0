// The movie clock: the monotonic clock in nanosecond ticks, with a movable zero.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

// Where the clock reads its ticks and how it sleeps: the monotonic clock for the player, a simulated
// one in tests.
struct THRClockSource {
  std::function<int64_t()> Now;
  // Returns once Now() has reached Due.
  std::function<void(int64_t Due)> SleepUntil;
};
THRClockSource MonotonicClockSource();

class THRTimer {
public:
  explicit THRTimer(THRClockSource Source = MonotonicClockSource());

  int64_t Frequency() const { return fFrequency; }
  int64_t now() const { return fSource.Now(); }
  int64_t timeZero() const { return fTimeZero.load(); }
  int64_t elapsedTime() const { return now() - fTimeZero.load(); }
  // -1 takes now as the zero; any other value becomes the zero. Returns the new zero.
  int64_t resetClock(int64_t newTime);
  // Sleeps for the given number of ticks (none for 0 or less).
  void WaitFor(int64_t ticks);

private:
  THRClockSource fSource;
  int64_t fFrequency;
  int64_t fCreatedAt;
  std::atomic<int64_t> fStartAt{0}, fStopAt{0};
  std::atomic<int64_t> fTimeZero{0};
};
