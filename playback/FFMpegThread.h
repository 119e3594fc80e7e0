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

  TFFMpegMovie* mm;
};

