// The base of the player's worker threads: each works on one movie object and reports statuses.
#pragma once

#include "foundation/threads/SarnThread.h"
#include "playback/FFMpegMovie.h"

class TFFMpegThread : public TSarnThread {
public:
  // Created suspended: the creator sets OnTerminate and starts it.
  explicit TFFMpegThread(TFFMpegMovie* movie) : TSarnThread(true), mm(movie) {}

  // Stores the status in the movie, calls the movie's StatusCallback here and, when the player
  // listens, delivers the status to it on the main thread, waiting until it has run there.
  void doStatusCallback(TFFMpegStatus status);

protected:
  // Runs the thread's work, then releases what it holds, also when the work raises.
  static void RunThenRelease(const std::function<void()>& work, const std::function<void()>& release);
  // Sleeps until the movie's clock reads due, a slice at a time, and returns early once the thread is told to end:
  // no wait for a picture's or a sound's time holds up the close of the movie.
  void SleepUntilClock(int64_t due);

  TFFMpegMovie* mm;
};

