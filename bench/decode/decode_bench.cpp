// Decoding a 20-second 1080p H.264 clip through the movie object into its picture cache, keeping
// every picture as playback does, against the ffmpeg command decoding the same clip to nothing,
// with one thread and with our thread count. Processor time (user + system) is reported beside
// frames per second: on a busy machine it is the steadier measure.
#include "playback/FFMpegMovie.h"
#include "platform/rtl/Streams.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <QFile>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

const std::string ClipPath = std::string(BENCH_WORK_DIR) + "/clip_1080p_20s.mp4";
constexpr int ClipFrames = 20 * 25;

double oursFps = 0, oneThreadFps = 0, sameThreadsFps = 0;
double oursCpu = 0, oneThreadCpu = 0, sameThreadsCpu = 0;
int oursThreads = 1;
int64_t peakCacheBytes = 0;

void makeClip() {
  if (QFile::exists(QString::fromStdString(ClipPath))) return;
  std::string cmd = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=size=1920x1080:rate=25:duration=20 "
                    "-c:v libx264 -preset veryfast -crf 23 -g 50 -pix_fmt yuv420p '" +
                    ClipPath + "'";
  if (std::system(cmd.c_str()) != 0) throw std::runtime_error("cannot make the clip with ffmpeg");
}

// User plus system seconds of this process or of its waited-for children.
double cpuSeconds(int who) {
  rusage u{};
  getrusage(who, &u);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(u.ru_utime) + seconds(u.ru_stime);
}

void BM_MovieObject(benchmark::State& state) {
  makeClip();
  TFFMpegMovie movie;
  movie.maxPictureCache = 90; // the whole clip fits: every picture is kept, none evicted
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
    const double cpuStart = cpuSeconds(RUSAGE_SELF);
    auto start = Clock::now();
    movie.OpenMovie(new TFileStream(QString::fromStdString(ClipPath), fmOpenRead), "clip");
    {
      std::unique_lock<std::mutex> g(lock);
      done.wait(g, [&] { return complete; });
    }
    if (!movie.PictureDict.WaitForCount(int(movie.FrameCount()), std::chrono::minutes(5)))
      throw std::runtime_error("the movie did not decode every picture");
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    oursFps = movie.FrameCount() / seconds;
    oursCpu = cpuSeconds(RUSAGE_SELF) - cpuStart;
    oursThreads = movie.videoCodecContext->thread_count;
    peakCacheBytes = std::max(peakCacheBytes, movie.CacheBytes());
    movie.CloseMovie();
  }
  state.counters["fps"] = oursFps;
  state.counters["cpu_s"] = oursCpu;
}

// Wall and processor seconds of one run.
std::pair<double, double> runFFmpeg(int threads) {
  std::string cmd =
      "ffmpeg -hide_banner -loglevel error -threads " + std::to_string(threads) + " -i '" + ClipPath + "' -f null -";
  const double cpuStart = cpuSeconds(RUSAGE_CHILDREN);
  auto start = Clock::now();
  if (std::system(cmd.c_str()) != 0) throw std::runtime_error("ffmpeg failed");
  return {std::chrono::duration<double>(Clock::now() - start).count(), cpuSeconds(RUSAGE_CHILDREN) - cpuStart};
}

void BM_FFmpegCommand(benchmark::State& state) {
  makeClip();
  int threads = state.range(0) == 0 ? oursThreads : 1;
  double fps = 0, cpu = 0;
  for (auto _ : state) {
    auto [seconds, cpuUsed] = runFFmpeg(threads);
    state.SetIterationTime(seconds);
    fps = ClipFrames / seconds;
    cpu = cpuUsed;
  }
  (state.range(0) == 0 ? sameThreadsFps : oneThreadFps) = fps;
  (state.range(0) == 0 ? sameThreadsCpu : oneThreadCpu) = cpu;
  state.counters["fps"] = fps;
  state.counters["cpu_s"] = cpu;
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
  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf("movie object into its cache: %8.1f fps %6.2f cpu s (%d decoder thread%s)\n", oursFps, oursCpu,
              oursThreads, oursThreads == 1 ? "" : "s");
  std::printf("ffmpeg -threads 1:           %8.1f fps %6.2f cpu s   ratio %.2f by fps, %.2f by cpu\n", oneThreadFps,
              oneThreadCpu, ratio(oursFps, oneThreadFps), ratio(oneThreadCpu, oursCpu));
  std::printf("ffmpeg -threads %d:           %8.1f fps %6.2f cpu s   ratio %.2f by fps, %.2f by cpu\n", oursThreads,
              sameThreadsFps, sameThreadsCpu, ratio(oursFps, sameThreadsFps), ratio(sameThreadsCpu, oursCpu));
  std::printf("peak memory of the caches:   %8.1f MiB\n", double(peakCacheBytes) / (1024.0 * 1024.0));
  return 0;
}
