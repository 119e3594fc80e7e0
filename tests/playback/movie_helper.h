// Helpers of the movie tests: fixture clips and a record of the statuses the workers report.
#pragma once

#include "playback/FFMpegMovie.h"
#include "playback/VideoThread.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

QString FixturePath(const QString& name);
QByteArray FixtureBytes(const QString& name);

// Collects the statuses a movie's workers report, on whichever thread they report.
// Declare it before the movie: the movie's decode thread reports until the movie is gone.
class TStatusLog {
public:
  void Attach(TFFMpegMovie& movie);
  // Waits until a reported status passes the test; false when the time ran out.
  bool WaitFor(const std::function<bool(TFFMpegStatus)>& test, std::chrono::milliseconds limit = std::chrono::seconds(20));
  bool WaitFor(TFFMpegStatus status, std::chrono::milliseconds limit = std::chrono::seconds(20));
  std::vector<TFFMpegStatus> Statuses();
  void Clear();
  // Called on the reporting thread after each status is recorded.
  std::function<void(TFFMpegStatus)> OnStatus;

private:
  std::mutex fLock;
  std::condition_variable fChanged;
  std::vector<TFFMpegStatus> fStatuses;
  size_t fSeen = 0;
};

// Owns a video thread on a movie, as the player does, and stops it before the movie closes.
class TVideoRunner {
public:
  explicit TVideoRunner(TFFMpegMovie& movie);
  ~TVideoRunner();
  TFFMpegVideoThread& Thread() { return *fThread; }
  // What the player's SetCurrentFrame and RedrawMovie do: ask for a frame and wake the thread.
  void RequestFrame(int64_t frame);

private:
  TFFMpegMovie& fMovie;
  TFFMpegVideoThread* fThread;
};
