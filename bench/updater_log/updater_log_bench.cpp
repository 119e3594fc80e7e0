// The updater's running log of an update with many entries, two lines each as a deletion of a missing file
// writes them, at growing sizes. The fitted complexity is printed: N for linear work (N^2 was the fault:
// the log rebuilt itself on every line, and 4,000 entries took 221 s).
#include "bench/RunsReporter.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ToolkitApplication.h"
#include "updater/UpdaterForm.h"

#include <benchmark/benchmark.h>

namespace {

void BM_UpdaterLog(benchmark::State& state) {
  const int n = int(state.range(0));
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
  state.SetComplexityN(n);
}

} // namespace

BENCHMARK(BM_UpdaterLog)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  CreateToolkitApplication(argc, argv);
  Application()->Initialize();
  benchmark::Initialize(&argc, argv);
  TRunsReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
