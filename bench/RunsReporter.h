// The console report of a benchmark program, keeping each benchmark's run by its function name for
// the ratios the program prints at the end: its single run or, with repetitions, the median. With
// repetitions each case is shown as one line, its median (and the fitted complexity where asked for). Every
// measured run's counters are kept as well, for figures where one run alone decides.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

class TRunsReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& r : runs) {
      // A repetition is neither kept nor shown: its case's median follows.
      const bool single = r.run_type == Run::RT_Iteration && r.iterations > 0 && r.repetitions <= 1;
      if (single || r.aggregate_name == "median") fRuns[r.run_name.function_name] = r;
      if (r.run_type == Run::RT_Iteration) fEvery[r.run_name.function_name].push_back(r);
      const bool complexity = r.aggregate_name == "BigO" || r.aggregate_name == "RMS";
      if ((r.run_type == Run::RT_Iteration && r.repetitions <= 1) || r.aggregate_name == "median" || complexity)
        shown.push_back(r);
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }

  // Each is 0 for a benchmark that did not run.
  // Wall time per iteration, in the benchmark's unit.
  double RealTime(const std::string& name) const {
    const Run* r = find(name);
    return r != nullptr ? r->GetAdjustedRealTime() : 0.0;
  }
  // Processor seconds per iteration (steadier than wall time on a busy machine).
  double CpuSeconds(const std::string& name) const {
    const Run* r = find(name);
    return r != nullptr ? r->cpu_accumulated_time / static_cast<double>(r->iterations) : 0.0;
  }
  double Counter(const std::string& name, const std::string& counter) const {
    const Run* r = find(name);
    if (r == nullptr) return 0.0;
    auto it = r->counters.find(counter);
    return it != r->counters.end() ? it->second.value : 0.0;
  }

  // The benchmark ran (successfully or not).
  bool Ran(const std::string& name) const { return fEvery.count(name) > 0; }

  // The counter of every measured run of the benchmark, in the order they ran (warm-ups are not reported); NaN for
  // a run that failed or did not set it.
  std::vector<double> EveryCounter(const std::string& name, const std::string& counter) const {
    std::vector<double> values;
    auto it = fEvery.find(name);
    if (it == fEvery.end()) return values;
    for (const Run& r : it->second) {
      auto c = r.counters.find(counter);
      values.push_back(!r.error_occurred && c != r.counters.end() ? c->second.value : std::nan(""));
    }
    return values;
  }

private:
  const Run* find(const std::string& name) const {
    auto it = fRuns.find(name);
    return it != fRuns.end() ? &it->second : nullptr;
  }

  std::map<std::string, Run> fRuns;
  std::map<std::string, std::vector<Run>> fEvery;
};
