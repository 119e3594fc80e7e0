#include "PlayerRun.h"

#include "platform/ui/Forms.h"
#include "platform/ui/ToolkitApplication.h"
#include "playback/MoviePlayer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int StepsBack = 30;

// What the video thread reports, recorded as it reports it.
struct TFrameLog {
  std::mutex lock;
  int64_t lastPosition = -1;
  std::vector<int64_t> shown; // the positions presented until the end was reported
  bool ended = false;

  void Report(TFFMpegStatus status, int64_t presented) {
    {
      std::lock_guard<std::mutex> g(lock);
      if (status == ffsEOF) ended = true;
      if (status != ffsFrame) return;
      if (!ended) shown.push_back(presented);
      lastPosition = presented;
    }
    // Wakes the main thread's wait for events.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
  }
  // Positions passed over between two pictures shown.
  int Skipped(int64_t step) {
    int skipped = 0;
    for (size_t i = 1; i < shown.size(); ++i)
      if (shown[i] > shown[i - 1] + step) skipped += int((shown[i] - shown[i - 1]) / step - 1);
    return skipped;
  }
};

// Runs the event loop until done holds or the timeout passes; returns done. The loop sleeps until an
// event comes, so that the calls the player's threads hand to the main thread, and wait for, run at once.
template <class F> bool ProcessUntil(TFrameLog& log, F done, std::chrono::milliseconds timeout) {
  const QDeadlineTimer deadline(timeout);
  QTimer wake; // ends the wait for events when the time is up
  wake.setSingleShot(true);
  wake.start(timeout);
  for (;;) {
    {
      std::lock_guard<std::mutex> g(log.lock);
      if (done()) return true;
    }
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

} // namespace

int RunPlayer(const std::string& clip, int width, int height) {
  static int argc = 1;
  static char name[] = "bench_playback";
  static char* argv[] = {name, nullptr};
  CreateToolkitApplication(argc, argv);
  Application()->Initialize();
  TFrameLog log; // outlives the player, whose threads report into it until they end
  TForm form{nullptr};
  form.SetBounds(0, 0, width, height);
  form.Show();
  TFFMpegMoviePlayer player(&form);
  TFFMpegMovie& movie = player.Movie();
  // Before the open: the video thread presents the first picture as soon as it starts.
  movie.StatusCallback = [&](TFFMpegStatus s) { log.Report(s, movie.lastPresentedPTS.load()); };
  player.OpenMovie(QString::fromStdString(clip));
  if (player.MovieFile().isEmpty() || player.FrameCount() <= 0) {
    std::fprintf(stderr, "the player cannot open %s\n", clip.c_str());
    return 2;
  }
  const int64_t step = movie.ptsVideoFrameStep;
  const int frames = int(player.FrameCount());

  player.Play(true);
  const auto playTime = std::chrono::seconds(int64_t(3 * frames / std::max(1.0f, player.FrameRate())) + 30);
  auto print = [&](double stepMedian, double stepMax) {
    std::lock_guard<std::mutex> g(log.lock);
    const int shown = int(log.shown.size());
    std::printf("frames %d shown %d dropped %d step_median_ms %.2f step_max_ms %.2f\n", frames, shown,
                std::max(log.Skipped(step), frames - shown), stepMedian, stepMax);
  };
  if (!ProcessUntil(
          log, [&] { return log.ended; }, playTime)) {
    // What was shown until then still goes to the parent; the frames never reached count as dropped.
    std::fprintf(stderr, "the clip did not play to its end\n");
    print(-1, -1);
    return NotAtEnd;
  }

  // Frame steps back from the last frame: from the request until the picture is presented.
  std::vector<double> stepMs;
  for (int i = 1; i <= StepsBack; ++i) {
    const int target = frames - 1 - i;
    const int64_t pts = int64_t(target) * step;
    const auto start = Clock::now();
    player.SetCurrentFrame(target);
    if (!ProcessUntil(
            log, [&] { return log.lastPosition == pts; }, std::chrono::seconds(10))) {
      std::fprintf(stderr, "frame %d was never shown\n", target);
      return 4;
    }
    stepMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(stepMs.begin(), stepMs.end());
  print(stepMs[stepMs.size() / 2], stepMs.back());
  return 0;
}

std::optional<TPlayerFigures> ParsePlayerFigures(const std::string& output) {
  TPlayerFigures f;
  const int n = std::sscanf(output.c_str(), "frames %d shown %d dropped %d step_median_ms %lf step_max_ms %lf",
                            &f.frames, &f.shown, &f.dropped, &f.stepMedianMs, &f.stepMaxMs);
  if (n != 5) return std::nullopt;
  return f;
}
