/*
 * Reads the monotonic clock in nanoseconds and sleeps to an absolute due time on it, so a sleep
 * cut short by a signal resumes toward the same deadline.
 */
#include "playback/HRTimer.h"

#include <cerrno>
#include <ctime>
#include <utility>

namespace {
constexpr int64_t NanosPerSecond = 1000000000;
}

THRClockSource MonotonicClockSource() {
  THRClockSource source;
  source.Now = [] {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * NanosPerSecond + ts.tv_nsec;
  };
  source.SleepUntil = [](int64_t due) {
    // Splits the due tick, e.g. 2500000000 into 2 s and 500000000 ns.
    timespec ts{time_t(due / NanosPerSecond), long(due % NanosPerSecond)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
  };
  return source;
}

THRTimer::THRTimer(THRClockSource Source) : fSource(std::move(Source)), fFrequency(NanosPerSecond), fCreatedAt(now()) {}

int64_t THRTimer::resetClock(int64_t newTime) {
  fTimeZero.store(newTime == -1 ? now() : newTime);
  return fTimeZero.load();
}

void THRTimer::WaitFor(int64_t ticks) {
  fStartAt.store(now());
  // The deadline counts from the reading just stored.
  if (ticks > 0) fSource.SleepUntil(fStartAt.load() + ticks);
  fStopAt.store(now());
}
