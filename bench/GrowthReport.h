// The benches that time one piece of work at several sizes (presentations, log entries, pictures): each size a case
// of its own, run in a process of its own without warm-up, and the growth of the time with the size fitted as n^b.
#pragma once

#include "bench/MainWindowRun.h"
#include "bench/RunsReporter.h"
#include "bench/Verdict.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace benchgrowth {

inline std::string CaseName(const char* prefix, int size) {
  return prefix + std::to_string(size);
}

// Registers a case per size; each runs once per repetition (a run is a process of its own).
template <class F> void RegisterSizes(const char* prefix, const std::vector<int>& sizes, F run, int repetitions = 3) {
  for (int n : sizes)
    benchmark::RegisterBenchmark(CaseName(prefix, n).c_str(), run, n)
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// Runs each iteration of a case in a child process of its own and keeps the child's figures as the counters of those
// names; the iteration's time is the figure `timed`.
template <size_t N>
void MeasureInChildren(benchmark::State& state, const std::array<const char*, N>& names, size_t timed,
                       const std::function<std::array<double, N>()>& run, const char* failure) {
  for (auto _ : state) {
    const std::optional<std::array<double, N>> figures = benchrun::InChild<N>(run);
    if (!figures) {
      state.SkipWithError(failure);
      return;
    }
    state.SetIterationTime((*figures)[timed]);
    for (size_t i = 0; i < N; ++i)
      state.counters[names[i]] = (*figures)[i];
  }
}

// Takes the library's arguments and runs every case registered into the reporter; false for an argument it does not
// know. A warm-up asked for is left out: every run starts a process of its own, so none would warm the next.
inline bool RunAll(int& argc, char** argv, TRunsReporter& reporter) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  argc =
      int(std::remove_if(argv + 1, argv + argc,
                         [](const char* a) { return std::string_view(a).starts_with("--benchmark_min_warmup_time"); }) -
          argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return true;
}

// The median of a counter over the counted runs of a case (not its warm-ups); NaN when none ran.
inline double Median(const TRunsReporter& reporter, const std::string& name, const char* counter) {
  std::vector<double> values = reporter.EveryCounter(name, counter);
  std::erase_if(values, [](double v) { return std::isnan(v); });
  if (values.empty()) return std::nan("");
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

} // namespace benchgrowth
