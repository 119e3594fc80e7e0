// Playing the 20-second 1080p clip of the demo data in a window, our player against mpv and ffplay,
// each in a child process under the same X server (the program runs itself again under xvfb-run when
// there is no display). Per player: processor time and peak resident memory as the kernel counted
// them for the child; for ours also the frames shown and dropped and the latency of a frame step.
#include "ChildRun.h"
#include "PlayerRun.h"
#include "bench/PlaybackClip.h"
#include "bench/LoadAverage.h"
#include "bench/RunsReporter.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string ClipPath; // made before the cases run
constexpr const char* PlayerArgument = "--play";
constexpr int Width = 1280, Height = 720;

std::string self;
TPlayerFigures oursFigures;

void report(benchmark::State& state, const TChildRun& run) {
  state.SetIterationTime(run.wallSeconds);
  state.counters["cpu_s"] = run.cpuSeconds;
  state.counters["peak_rss_mib"] = run.peakRssMiB;
}

void BM_OurPlayer(benchmark::State& state) {
  for (auto _ : state) {
    TChildRun run = RunChild({self, PlayerArgument, ClipPath});
    auto figures = ParsePlayerFigures(run.output);
    if ((run.exitStatus != 0 && run.exitStatus != NotAtEnd) || !figures) {
      state.SkipWithError("our player failed");
      return;
    }
    oursFigures = *figures;
    report(state, run);
    state.counters["dropped"] = figures->dropped;
    state.counters["shown"] = figures->shown;
    state.counters["step_ms"] = figures->stepMedianMs;
    state.counters["at_end"] = run.exitStatus == 0 ? 1 : 0;
  }
}

void BM_Mpv(benchmark::State& state) {
  for (auto _ : state) {
    TChildRun run = RunChild({"mpv", "--no-config", "--really-quiet", "--no-terminal", "--vo=x11", "--ao=null",
                              "--geometry=" + std::to_string(Width) + "x" + std::to_string(Height),
                              std::string("--script=") + MPV_DROPPED_SCRIPT, ClipPath});
    int dropped = -1;
    if (run.exitStatus != 0 || std::sscanf(run.output.c_str(), "dropped %d", &dropped) != 1) {
      state.SkipWithError("mpv failed");
      return;
    }
    report(state, run);
    state.counters["dropped"] = dropped;
  }
}

void BM_FFplay(benchmark::State& state) {
  for (auto _ : state) {
    TChildRun run = RunChild({"ffplay", "-hide_banner", "-loglevel", "error", "-nostats", "-autoexit", "-x",
                              std::to_string(Width), "-y", std::to_string(Height), ClipPath});
    if (run.exitStatus != 0) {
      state.SkipWithError("ffplay failed");
      return;
    }
    report(state, run);
  }
}

BENCHMARK(BM_OurPlayer)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Mpv)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_FFplay)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// Every player scales the picture to the window in software, puts it into an X11 window and sends its sound to a
// device that plays nothing (SDL's software renderer and dummy driver, mpv's X11 output and null sound), so that
// none has work the others have not.
void setPlayerEnvironment() {
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
}

} // namespace

int main(int argc, char** argv) {
  self = "/proc/" + std::to_string(getpid()) + "/exe";
  if (argc == 3 && std::strcmp(argv[1], PlayerArgument) == 0) return RunPlayer(argv[2], Width, Height);
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    // Again under a virtual X server of its own, with the same arguments.
    std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                               const_cast<char*>("-screen 0 1920x1080x24 -noreset")};
    args.insert(args.end(), argv, argv + argc);
    args.push_back(nullptr);
    execvp(args[0], args.data());
    std::perror("xvfb-run");
    return 1;
  }
  setPlayerEnvironment();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ClipPath = PlaybackClip();
  const std::string loadBefore = LoadAverage();
  TRunsReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const double oursCpu = reporter.Counter("BM_OurPlayer", "cpu_s");
  const double mpvCpu = reporter.Counter("BM_Mpv", "cpu_s");
  const double ffplayCpu = reporter.Counter("BM_FFplay", "cpu_s");
  const double oursRss = reporter.Counter("BM_OurPlayer", "peak_rss_mib");
  const double mpvRss = reporter.Counter("BM_Mpv", "peak_rss_mib");
  const double ffplayRss = reporter.Counter("BM_FFplay", "peak_rss_mib");
  const std::vector<double> shownRuns = reporter.EveryCounter("BM_OurPlayer", "shown");
  const std::vector<double> droppedRuns = reporter.EveryCounter("BM_OurPlayer", "dropped");
  const double stepMs = reporter.Counter("BM_OurPlayer", "step_ms");
  const bool atEnd = reporter.Counter("BM_OurPlayer", "at_end") > 0;
  auto verdict = [](bool met) { return met ? "met" : "NOT met"; };
  auto ratio = [](double ours, double peer) { return peer > 0 ? ours / peer : 0.0; };
  std::printf("\n1080p H.264 + AAC, %d frames, %dx%d window (medians of the runs); load average %s -> %s\n",
              oursFigures.frames, Width, Height, loadBefore.c_str(), LoadAverage().c_str());
  std::printf("processor time: ours %.2f s, mpv %.2f s, ffplay %.2f s; ratio to mpv %.2f (target at most 1.00: %s), "
              "to ffplay %.2f\n",
              oursCpu, mpvCpu, ffplayCpu, ratio(oursCpu, mpvCpu),
              verdict(oursCpu > 0 && mpvCpu > 0 && oursCpu <= mpvCpu), ratio(oursCpu, ffplayCpu));
  if (!atEnd) std::printf("our player did not reach the end in three times the clip's length\n");
  // One run that drops pictures is a jump the practitioner sees: every run counts, not the median.
  bool noneDropped = !droppedRuns.empty();
  std::printf("frames shown / dropped, run by run:");
  for (size_t i = 0; i < droppedRuns.size(); ++i) {
    if (std::isnan(droppedRuns[i]) || std::isnan(shownRuns[i])) {
      std::printf(" failed");
      noneDropped = false;
      continue;
    }
    std::printf(" %.0f/%.0f", shownRuns[i], droppedRuns[i]);
    noneDropped = noneDropped && droppedRuns[i] == 0;
  }
  std::printf(" (target 0 dropped in every run: %s); mpv dropped", verdict(noneDropped));
  for (double d : reporter.EveryCounter("BM_Mpv", "dropped"))
    std::isnan(d) ? std::printf(" failed") : std::printf(" %.0f", d);
  std::printf("\n");
  std::printf("frame step: median %.1f ms, slowest of the last run %.1f ms (target at most 50 ms: %s)\n", stepMs,
              oursFigures.stepMaxMs, verdict(atEnd && stepMs <= 50));
  std::printf("peak resident memory: ours %.0f MiB, mpv %.0f MiB, ffplay %.0f MiB; ratio to mpv %.2f (target at most "
              "2.00: %s), to ffplay %.2f\n",
              oursRss, mpvRss, ffplayRss, ratio(oursRss, mpvRss),
              verdict(oursRss > 0 && mpvRss > 0 && oursRss <= 2 * mpvRss), ratio(oursRss, ffplayRss));
  return 0;
}
