/*
 * Locates fixture clips under the source tree and records a movie's reported statuses under one
 * mutex, waking waiters through a condition variable. WaitFor tests statuses from fSeen onward, so
 * each recorded status is tested once across calls, and Clear resets both. TVideoRunner starts a
 * video thread on construction and stops it on destruction, before the movie it points at goes.
 */
#include "movie_helper.h"

#include "platform/rtl/Streams.h"

QString FixturePath(const QString& name) {
  return QStringLiteral(VELMORA_SOURCE_DIR "/tests/fixtures/media/") + name;
}

QByteArray FixtureBytes(const QString& name) {
  return ReadFileBytes(FixturePath(name), 1 << 20);
}

void TStatusLog::Attach(TFFMpegMovie& movie) {
  movie.StatusCallback = [this](TFFMpegStatus s) {
    {
      std::lock_guard<std::mutex> g(fLock);
      fStatuses.push_back(s);
    }
    if (OnStatus) OnStatus(s);
    // Waiters are woken after OnStatus has run and outside the lock.
    fChanged.notify_all();
  };
}

bool TStatusLog::WaitFor(const std::function<bool(TFFMpegStatus)>& test, std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> g(fLock);
  return fChanged.wait_for(g, limit, [&] {
    // fSeen advances past statuses that fail the test too, so a later WaitFor looks only at
    // statuses reported after this scan.
    while (fSeen < fStatuses.size())
      if (test(fStatuses[fSeen++])) return true;
    return false;
  });
}

bool TStatusLog::WaitFor(TFFMpegStatus status, std::chrono::milliseconds limit) {
  return WaitFor([status](TFFMpegStatus s) { return s == status; }, limit);
}

std::vector<TFFMpegStatus> TStatusLog::Statuses() {
  std::lock_guard<std::mutex> g(fLock);
  return fStatuses;
}

void TStatusLog::Clear() {
  std::lock_guard<std::mutex> g(fLock);
  fStatuses.clear();
  fSeen = 0;
}

TVideoRunner::TVideoRunner(TFFMpegMovie& movie) : fMovie(movie), fThread(TThread::Create<TFFMpegVideoThread>(&movie)) {
  fThread->Start();
}

TVideoRunner::~TVideoRunner() {
  fThread->Terminate();
  // Terminate alone may leave the thread waiting on VTTrigger; the event wakes it to see the
  // request before ShutdownThread.
  fMovie.VTTrigger.SetEvent();
  fThread->ShutdownThread();
  delete fThread;
}

void TVideoRunner::RequestFrame(int64_t frame) {
  {
    std::lock_guard g(fMovie.frameRequest.lock);
    // Frame number to movie ticks, e.g. frame 37 with a start of 0 and a step of 512 is 18944.
    fMovie.frameRequest.requestTS = fMovie.VideoStartTS() + frame * fMovie.ptsVideoFrameStep;
  }
  {
    std::lock_guard<std::recursive_mutex> g(fMovie.RenderTextureMutex);
    fMovie.renderRequest.forceRedraw = true;
  }
  fMovie.VTTrigger.SetEvent();
}
