#include "playback/FFMpegThread.h"

#include <algorithm>

void TFFMpegThread::RunThenRelease(const std::function<void()>& work, const std::function<void()>& release) {
  try {
    work();
  } catch (...) {
    release();
    throw;
  }
  release();
}

void TFFMpegThread::SleepUntilClock(int64_t due) {
  const int64_t slice = mm->movieClock.Frequency() / 50;
  for (int64_t left; !Terminated() && (left = due - mm->movieClock.now()) > 0;)
    mm->movieClock.WaitFor(std::min(left, slice));
}

void TFFMpegThread::doStatusCallback(TFFMpegStatus status) {
  mm->status = status;
  if (mm->StatusCallback) mm->StatusCallback(status);
  if (mm->PlayerStatusCallback) {
    TFFMpegMovie* movie = mm;
    // The handler gets the status reported here: another worker may have changed the movie's
    // status before the main thread runs this call.
    Synchronize([movie, status] {
      if (movie->PlayerStatusCallback) movie->PlayerStatusCallback(status);
    });
  }
}
