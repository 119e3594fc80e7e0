#include "playback/HRTimer.h"

#include <cerrno>
#include <ctime>

namespace {
constexpr int64_t NanosPerSecond = 1000000000;
}

THRTimer::THRTimer() : fFrequency(NanosPerSecond), fCreatedAt(now()) {}

int64_t THRTimer::now() const {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * NanosPerSecond + ts.tv_nsec;
}

int64_t THRTimer::resetClock(int64_t newTime) {
  fTimeZero.store(newTime == -1 ? now() : newTime);
  return fTimeZero.load();
}

void THRTimer::WaitFor(int64_t ticks) {
  fStartAt.store(now());
  if (ticks > 0) {
    int64_t due = fStartAt.load() + ticks;
    timespec ts{time_t(due / NanosPerSecond), long(due % NanosPerSecond)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
  }
  fStopAt.store(now());
}
