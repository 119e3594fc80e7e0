// A seek of a paused player to a position its picture cache does not hold (beyond the window of pictures it keeps
// around the position shown): from the request until the picture is presented, through the movie object's decode
// and video threads (without a window), against the ffmpeg command
// seeking to the same picture with automatic decoder threads and decoding it. The position is the last picture
// before the clip's last key frame, so that both decode a whole group of pictures from the key frame before it.
// The ffmpeg command's own start (reading the clip's header, decoding its first picture) is measured on its own and
// shown beside it. Each case's figure is the median of its repetitions.
#include "bench/PlaybackClip.h"
#include "bench/RunsReporter.h"
#include "platform/rtl/Streams.h"
#include "playback/FFMpegMovie.h"
#include "playback/VideoThread.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

std::string clip;
int64_t targetPicture = 0; // the picture sought
double targetSeconds = 0;  // its time, for the ffmpeg command

// The statuses of the movie's workers, waited for on this thread.
struct TPresented {
  std::mutex lock;
  std::condition_variable changed;
  bool Wait(TFFMpegMovie& movie, int64_t pts) {
    std::unique_lock<std::mutex> g(lock);
    return changed.wait_for(g, std::chrono::seconds(30), [&] { return movie.lastPresentedPTS.load() == pts; });
  }
};

int64_t ptsOf(const TFFMpegMovie& movie, int64_t picture) {
  return movie.VideoStartTS() + picture * movie.ptsVideoFrameStep;
}

// The pictures the decoder holds ahead of the position shown while nobody waits: a quarter of its window's.
int PicturesReadAhead(const TFFMpegMovie& movie) {
  return int(movie.pictureWindow / 4 / movie.ptsVideoFrameStep);
}

// The movie and its video thread, as a paused player has them; gone in the order the player stops them.
class TPausedPlayer {
public:
  TPausedPlayer(TFFMpegMovie& movie, TPresented& presented) : fMovie(movie) {
    movie.StatusCallback = [&presented](TFFMpegStatus) {
      std::lock_guard<std::mutex> g(presented.lock);
      presented.changed.notify_all();
    };
    movie.OpenMovie(new TFileStream(QString::fromStdString(clip), fmOpenRead), "clip");
    fThread = TThread::Create<TFFMpegVideoThread>(&movie);
    fThread->Start();
    if (!presented.Wait(movie, ptsOf(movie, 0))) throw std::runtime_error("the first picture was never shown");
    // The decoder has read ahead of the position shown as far as it does in play, and waits.
    if (!movie.PictureDict.WaitForCount(PicturesReadAhead(movie), std::chrono::seconds(30)))
      throw std::runtime_error("the decoder never read ahead");
  }
  ~TPausedPlayer() {
    fThread->Terminate();
    fMovie.VTTrigger.SetEvent();
    fThread->ShutdownThread();
    delete fThread;
    fMovie.CloseMovie();
    fMovie.StatusCallback = nullptr;
  }
  // What the player's SetCurrentFrame does.
  void Request(int64_t picture) {
    {
      std::lock_guard g(fMovie.frameRequest.lock);
      fMovie.frameRequest.requestTS = ptsOf(fMovie, picture);
    }
    {
      std::lock_guard<std::recursive_mutex> g(fMovie.RenderTextureMutex);
      fMovie.renderRequest.forceRedraw = true;
    }
    fMovie.VTTrigger.SetEvent();
  }

private:
  TFFMpegMovie& fMovie;
  TFFMpegVideoThread* fThread = nullptr;
};

TFFMpegMovie* movieObject = nullptr; // one for every run, as the player keeps it

void BM_OurSeek(benchmark::State& state) {
  for (auto _ : state) {
    TPresented presented;
    TPausedPlayer player(*movieObject, presented);
    const auto start = Clock::now();
    player.Request(targetPicture);
    if (!presented.Wait(*movieObject, ptsOf(*movieObject, targetPicture))) {
      state.SkipWithError("the picture sought was never shown");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}

void runFFmpeg(benchmark::State& state, double seconds) {
  char at[32];
  std::snprintf(at, sizeof at, "%.6f", seconds);
  const std::string cmd = std::string("ffmpeg -hide_banner -loglevel error -nostdin -threads 0 -ss ") + at + " -i '" +
                          clip + "' -an -frames:v 1 -f null -";
  for (auto _ : state) {
    const auto start = Clock::now();
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("ffmpeg failed");
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}

void BM_FFmpegSeek(benchmark::State& state) {
  runFFmpeg(state, targetSeconds);
}
void BM_FFmpegStart(benchmark::State& state) {
  runFFmpeg(state, 0);
}

BENCHMARK(BM_OurSeek)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FFmpegSeek)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FFmpegStart)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The picture before the last key frame, and its time.
void chooseTarget(TFFMpegMovie& movie) {
  movie.OpenMovie(new TFileStream(QString::fromStdString(clip), fmOpenRead), "clip");
  const int64_t last = ptsOf(movie, movie.FrameCount() - 1);
  const AVIndexEntry* key =
      AVProc.avformat_index_get_entry_from_timestamp(movie.videoStream, last, AVSEEK_FLAG_BACKWARD);
  if (key == nullptr || key->timestamp <= movie.VideoStartTS() + movie.pictureWindow)
    throw std::runtime_error("the clip has no key frame past the pictures kept");
  targetPicture = (key->timestamp - movie.VideoStartTS()) / movie.ptsVideoFrameStep - 1;
  const AVRational tb = movie.VideoTimeBase();
  targetSeconds = double(ptsOf(movie, targetPicture)) * tb.num / tb.den;
  movie.CloseMovie();
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  clip = PlaybackClip();
  TFFMpegMovie movie;
  movieObject = &movie;
  chooseTarget(movie);
  TRunsReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const double ours = reporter.RealTime("BM_OurSeek") / 1000, peer = reporter.RealTime("BM_FFmpegSeek") / 1000;
  const double peerStart = reporter.RealTime("BM_FFmpegStart") / 1000;
  std::printf("\nSeek to picture %lld (%.2f s) of the 1080p clip, not cached (medians of the runs)\n",
              static_cast<long long>(targetPicture), targetSeconds);
  std::printf("ours, request to picture shown: %6.3f s\n", ours);
  std::printf("ffmpeg -threads 0 -ss:          %6.3f s, of which %.3f s its own start\n", peer, peerStart);
  std::printf("ours / ffmpeg: %.2f (target at most 1.00: %s); ours / ffmpeg less its own start: %.2f\n",
              peer > 0 ? ours / peer : 0.0, ours > 0 && peer > 0 && ours <= peer ? "met" : "NOT met",
              peer > peerStart ? ours / (peer - peerStart) : 0.0);
  return 0;
}
