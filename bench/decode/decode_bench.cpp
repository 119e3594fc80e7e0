// Decoding a 20-second 1080p H.264 clip through the movie object into its picture cache, against
// the ffmpeg command decoding the same clip to nothing, with one thread and with our thread count.
#include "playback/FFMpegMovie.h"
#include "platform/rtl/Streams.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const std::string ClipPath = std::string(BENCH_WORK_DIR) + "/clip_1080p_20s.mp4";
constexpr int ClipFrames = 20 * 25;

double oursFps = 0, oneThreadFps = 0, sameThreadsFps = 0;
int oursThreads = 1;
int64_t peakCacheBytes = 0;

void makeClip() {
  if (QFile::exists(QString::fromStdString(ClipPath))) return;
  std::string cmd = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=size=1920x1080:rate=25:duration=20 "
                    "-c:v libx264 -preset veryfast -crf 23 -g 50 -pix_fmt yuv420p '" +
                    ClipPath + "'";
  if (std::system(cmd.c_str()) != 0) throw std::runtime_error("cannot make the clip with ffmpeg");
}

int cached(TFFMpegMovie& m) { return m.PictureDict.Count(); }

void BM_MovieObject(benchmark::State& state) {
  makeClip();
  TFFMpegMovie movie;
  for (auto _ : state) {
    std::mutex lock;
    std::condition_variable done;
    bool complete = false;
    movie.StatusCallback = [&](TFFMpegStatus s) {
      if (s != ffsReadComplete) return;
      std::lock_guard<std::mutex> g(lock);
      complete = true;
      done.notify_all();
    };
    auto start = Clock::now();
    movie.OpenMovie(new TFileStream(QString::fromStdString(ClipPath), fmOpenRead), "clip");
    {
      std::unique_lock<std::mutex> g(lock);
      done.wait(g, [&] { return complete; });
    }
    while (cached(movie) < movie.FrameCount()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    oursFps = movie.FrameCount() / seconds;
    oursThreads = movie.videoCodecContext->thread_count;
    peakCacheBytes = std::max(peakCacheBytes, movie.CacheBytes());
    movie.CloseMovie();
  }
  state.counters["fps"] = oursFps;
}

double runFFmpeg(int threads) {
  std::string cmd = "ffmpeg -hide_banner -loglevel error -threads " + std::to_string(threads) + " -i '" + ClipPath +
                    "' -f null -";
  auto start = Clock::now();
  if (std::system(cmd.c_str()) != 0) throw std::runtime_error("ffmpeg failed");
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_FFmpegCommand(benchmark::State& state) {
  makeClip();
  int threads = state.range(0) == 0 ? oursThreads : 1;
  double fps = 0;
  for (auto _ : state) {
    double seconds = runFFmpeg(threads);
    state.SetIterationTime(seconds);
    fps = ClipFrames / seconds;
  }
  (state.range(0) == 0 ? sameThreadsFps : oneThreadFps) = fps;
  state.counters["fps"] = fps;
  state.counters["threads"] = threads;
}

BENCHMARK(BM_MovieObject)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FFmpegCommand)->Arg(1)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FFmpegCommand)->Arg(0)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n1080p H.264, %d frames\n", ClipFrames);
  std::printf("movie object into its cache: %8.1f fps (%d decoder thread%s)\n", oursFps, oursThreads, oursThreads == 1 ? "" : "s");
  std::printf("ffmpeg -threads 1:           %8.1f fps   ratio %.2f\n", oneThreadFps, oneThreadFps > 0 ? oursFps / oneThreadFps : 0);
  std::printf("ffmpeg -threads %d:           %8.1f fps   ratio %.2f\n", oursThreads, sameThreadsFps,
              sameThreadsFps > 0 ? oursFps / sameThreadsFps : 0);
  std::printf("peak memory of the caches:   %8.1f MiB\n", double(peakCacheBytes) / (1024.0 * 1024.0));
  return 0;
}
