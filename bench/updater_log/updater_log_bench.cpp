// The updater's running log of an update with many entries, two lines each as a deletion of a missing file
// writes them, at growing sizes. The growth of the time with the size is fitted as n^b: linear work is the target
// (n^2 was the fault: the log rebuilt itself on every line, and 4,000 entries took 221 s).
#include "bench/RunsReporter.h"
#include "bench/Verdict.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ToolkitApplication.h"
#include "updater/UpdaterForm.h"

#include <benchmark/benchmark.h>

namespace {

const std::vector<int> kEntries = {500, 1000, 2000, 4000};

std::string CaseName(int n) {
  return "BM_UpdaterLog_" + std::to_string(n);
}

void UpdaterLog(benchmark::State& state, int n) {
  for (auto _ : state) {
    state.PauseTiming();
    auto* form = new TfUpdate(nullptr);
    form->mMessage->HandleNeeded(); // the log shows in its window, as the updater's does
    state.ResumeTiming();
    for (int i = 0; i < n; ++i) {
      form->AddMessage(QStringLiteral("Deleting \"old%1.dat\" ... ").arg(i));
      form->AddMessage(QStringLiteral("File \"/opt/velmora/data/old%1.dat\" not found.").arg(i));
    }
    state.PauseTiming();
    delete form;
    state.ResumeTiming();
  }
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  CreateToolkitApplication(argc, argv);
  Application()->Initialize();
  for (int n : kEntries)
    benchmark::RegisterBenchmark(CaseName(n).c_str(), UpdaterLog, n)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  TRunsReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::vector<std::pair<double, double>> growth;
  for (int n : kEntries)
    if (const double t = reporter.RealTime(CaseName(n)); t > 0) growth.emplace_back(n, t);
  benchgrowth::PrintGrowth("the updater's log", growth);
  return 0;
}
