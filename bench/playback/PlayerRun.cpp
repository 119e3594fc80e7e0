#include "PlayerRun.h"

#include "platform/ui/Forms.h"
#include "platform/ui/ToolkitApplication.h"
#include "playback/MoviePlayer.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int StepsBack = 30;

// What the video thread reports, counted as it reports it.
struct TFrameLog {
  std::mutex lock;
  std::condition_variable changed;
  int64_t step = 1;
  int64_t lastPosition = -1;
  int shown = 0;
  int skipped = 0; // positions passed over between two pictures shown
  bool ended = false;

  void Report(TFFMpegStatus status, int64_t presented) {
    std::lock_guard<std::mutex> g(lock);
    if (status == ffsEOF) ended = true;
    if (status != ffsFrame) return;
    if (!ended) {
      ++shown;
      if (lastPosition >= 0 && presented > lastPosition + step) skipped += int((presented - lastPosition) / step - 1);
    }
    lastPosition = presented;
    changed.notify_all();
  }
};

// Runs the event loop until done holds or the timeout passes; returns done.
template <class F> bool ProcessUntil(TFrameLog& log, F done, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    QCoreApplication::processEvents();
    std::unique_lock<std::mutex> g(log.lock);
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    log.changed.wait_for(g, std::chrono::milliseconds(20));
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
  player.OpenMovie(QString::fromStdString(clip));
  if (player.MovieFile().isEmpty() || player.FrameCount() <= 0) {
    std::fprintf(stderr, "the player cannot open %s\n", clip.c_str());
    return 2;
  }
  log.step = player.Movie().ptsVideoFrameStep;
  TFFMpegMovie& movie = player.Movie();
  movie.StatusCallback = [&](TFFMpegStatus s) { log.Report(s, movie.lastPresentedPTS.load()); };
  const double bound = double(player.MaxCache()) / (1024.0 * 1024.0);
  const int frames = int(player.FrameCount());

  player.Play(true);
  const auto playTime = std::chrono::seconds(int64_t(3 * frames / std::max(1.0f, player.FrameRate())) + 30);
  auto print = [&](double stepMedian, double stepMax) {
    std::lock_guard<std::mutex> g(log.lock);
    std::printf("frames %d shown %d dropped %d step_median_ms %.2f step_max_ms %.2f cache_bound_mib %.1f\n", frames,
                log.shown, std::max(log.skipped, frames - log.shown), stepMedian, stepMax, bound);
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
    const int64_t pts = int64_t(target) * log.step;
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
  const int n = std::sscanf(output.c_str(),
                            "frames %d shown %d dropped %d step_median_ms %lf step_max_ms %lf cache_bound_mib %lf",
                            &f.frames, &f.shown, &f.dropped, &f.stepMedianMs, &f.stepMaxMs, &f.cacheBoundMiB);
  if (n != 6) return std::nullopt;
  return f;
}
