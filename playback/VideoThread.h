// "VideoThread": keeps the shown position in step with the movie clock, takes the picture of that
// position from the picture cache (asking the decoder for it when missing), draws it, waits
// until it is due and presents it. It is the one thread that calls the renderer: it makes the
// renderer on the player's window and frees it when it ends. Without a window it runs the same
// positions and statuses and draws nothing.
#pragma once

#include "playback/FFMpegThread.h"

#include <atomic>
#include <mutex>

class TFFMpegVideoThread : public TFFMpegThread {
public:
  explicit TFFMpegVideoThread(TFFMpegMovie* movie);
  ~TFFMpegVideoThread() override;

  // Starts or stops play, rebasing the clock on the effective position; any thread.
  void SetPlaying(bool value);
  // The usable size of the window less the reserved margins, and the size the picture gets in it.
  TDoubleSize ComputeDimensions();

  // Makes into a reference to the picture presented last; false when none was.
  bool RefPresented(AVFrame* into);

  std::atomic<bool> amWaiting{false};

protected:
  void Execute() override;

private:
  // The picture of the current position; fromClock when the position follows the clock in play.
  AVFrame* FindPicture(bool fromClock);
  bool FindLatestPicture(int64_t ts);
  void Draw(const AVFrame* picture);
  void Present(const AVFrame* picture);
  bool ensureRenderer();
  void destroyRenderer();
  int64_t PositionClockTime();
  void RebaseClock();
  void NextFrameTime();
  int64_t clockPosition();

  // Set when play starts: the clock starts over with the first picture presented after it, so that
  // the time spent waiting for that picture does not make play start behind the clock.
  std::atomic<bool> clockStartPending{false};
  bool softwareRenderer = false; // the renderer draws on the processor
  AVFrame* picture = nullptr;    // our own reference to the picture shown
  std::mutex presentedLock;
  AVFrame* presented = nullptr; // under presentedLock: a reference to the picture presented last
};
