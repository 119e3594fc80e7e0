// Decoding a 20-second 1080p H.264 clip through the movie object as playback takes it: the position shown moves
// on to each picture as soon as the cache holds it, as a video thread that need not wait for a picture's time does
// (asking the decoder for a picture that is missing and waking it as the position passes the point it asked to be
// woken at), so that the decoder keeps its window of pictures around the position and reads ahead of it as in
// playback. Against the ffmpeg command decoding the same clip to nothing with the same number of decoder threads
// (as many as the codec finds cores for). One movie object serves clip after clip, as in the player, and decodes
// into the memory the clip before let go; a new movie object's first fill is shown on its own: it decodes into the
// memory other movie objects let go, and only the first fill of the process touches new memory. Processor time
// (user + system) is reported beside frames per second: on a busy machine it is the steadier measure. Each case's
// figures are the medians of its repetitions. Target: at least 0.9 times the ffmpeg command's frames per second.
#include "bench/RunsReporter.h"
#include "playback/FFMpegMovie.h"
#include "platform/rtl/Streams.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

const std::string ClipPath = std::string(BENCH_WORK_DIR) + "/clip_1080p_20s.mp4";

std::unique_ptr<TFFMpegMovie> player; // the movie object that serves every clip
int decoderThreads = 1;
int64_t frames = 0;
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

void openClip(TFFMpegMovie& movie) {
  movie.OpenMovie(new TFileStream(QString::fromStdString(ClipPath), fmOpenRead), "clip");
}

// Shows each picture of the clip in turn as soon as the movie's cache holds it, as a video thread does that has no
// time to wait for; the figures go to state.
void decodeWhole(TFFMpegMovie& movie, benchmark::State& state) {
  const double cpuStart = cpuSeconds(RUSAGE_SELF);
  const auto start = Clock::now();
  openClip(movie);
  const int64_t first = movie.VideoStartTS(), step = movie.ptsVideoFrameStep;
  for (int64_t k = 0; k < movie.FrameCount(); ++k) {
    const int64_t pts = first + k * step;
    // The video thread's wait for a picture the cache does not hold yet.
    const auto giveUp = Clock::now() + std::chrono::minutes(1);
    while (!movie.PictureDict.ContainsKey(pts)) {
      if (Clock::now() > giveUp) throw std::runtime_error("the movie did not decode every picture");
      movie.decodeRequest.notifyVideoTS = pts;
      movie.setDecodeSeek(pts, TSUnset);
      movie.VTTrigger.WaitFor(125);
      movie.VTTrigger.ResetEvent();
    }
    movie.decodeRequest.notifyVideoTS = TSUnset;
    movie.currentTS = pts;
    movie.lastPresentedPTS = pts;
    peakCacheBytes = std::max(peakCacheBytes, movie.CacheBytes());
    if (movie.frameRequest.notifyDecoderTS.load() < pts) movie.DTTrigger.SetEvent();
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = cpuSeconds(RUSAGE_SELF) - cpuStart;
  movie.CloseMovie();
  state.SetIterationTime(seconds);
  state.counters["fps"] = double(frames) / seconds;
  state.counters["cpu_s"] = cpu;
}

void BM_MovieObject(benchmark::State& state) {
  for (auto _ : state)
    decodeWhole(*player, state);
}

void BM_NewMovieObject(benchmark::State& state) {
  for (auto _ : state) {
    TFFMpegMovie movie;
    decodeWhole(movie, state);
  }
}

void BM_FFmpegCommand(benchmark::State& state) {
  const std::string cmd = "ffmpeg -hide_banner -loglevel error -threads " + std::to_string(decoderThreads) + " -i '" +
                          ClipPath + "' -f null -";
  for (auto _ : state) {
    const double cpuStart = cpuSeconds(RUSAGE_CHILDREN);
    const auto start = Clock::now();
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("ffmpeg failed");
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    state.counters["fps"] = double(frames) / seconds;
    state.counters["cpu_s"] = cpuSeconds(RUSAGE_CHILDREN) - cpuStart;
  }
}

BENCHMARK(BM_MovieObject)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewMovieObject)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FFmpegCommand)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  makeClip();
  player = std::make_unique<TFFMpegMovie>();
  // The decoder threads and the frame count the movie object opens the clip with, before any case
  // runs: the cases run in any order.
  openClip(*player);
  decoderThreads = player->videoCodecContext->thread_count;
  frames = player->FrameCount();
  player->CloseMovie();
  TRunsReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  player.reset();

  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  const double fps = reporter.Counter("BM_MovieObject", "fps"), cpu = reporter.Counter("BM_MovieObject", "cpu_s");
  const double newFps = reporter.Counter("BM_NewMovieObject", "fps");
  const double newCpu = reporter.Counter("BM_NewMovieObject", "cpu_s");
  const double peerFps = reporter.Counter("BM_FFmpegCommand", "fps");
  const double peerCpu = reporter.Counter("BM_FFmpegCommand", "cpu_s");
  std::printf("\n1080p H.264, %lld frames, %d decoder thread%s (medians of the runs)\n", static_cast<long long>(frames),
              decoderThreads, decoderThreads == 1 ? "" : "s");
  std::printf("movie object, clip after clip: %8.1f fps %6.2f cpu s   ours/ffmpeg %.2f by fps, %.2f by cpu\n", fps, cpu,
              ratio(fps, peerFps), ratio(peerCpu, cpu));
  std::printf("new movie object, first fill:  %8.1f fps %6.2f cpu s   ours/ffmpeg %.2f by fps, %.2f by cpu\n", newFps,
              newCpu, ratio(newFps, peerFps), ratio(peerCpu, newCpu));
  std::printf("ffmpeg -threads %d:             %8.1f fps %6.2f cpu s\n", decoderThreads, peerFps, peerCpu);
  std::printf("peak memory of the caches:     %8.1f MiB\n", double(peakCacheBytes) / (1024.0 * 1024.0));
  // The player decodes as fast as FFmpeg's own command does, within a tenth.
  const double slowest = std::min(ratio(fps, peerFps), ratio(newFps, peerFps));
  std::printf("decoding speed against the ffmpeg command: at least %.2f by fps (target at least 0.90: %s)\n", slowest,
              slowest >= 0.9 ? "met" : "NOT met");
  return 0;
}
