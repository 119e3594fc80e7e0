// Importing a file of many presentations, named apart and all of one name (every new name then counts past
// the ones before it), at growing sizes. The growth of the time with the size is fitted as n^b: linear work is
// the target (n^2 was the fault: 2,000 presentations took 11 s, 4,000 more than 30 s, 400 of one name 4.5 s).
#include "bench/RunsReporter.h"
#include "bench/Verdict.h"
#include "foundation/xml/XMLModel.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "library/PresentationFiles.h"
#include "platform/rtl/TextFiles.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

namespace {

constexpr int kItems = 5;

QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

// A presentation file of n presentations, named apart or all alike; written once per case.
QString PresentationFile(int n, bool oneName) {
  static std::map<std::pair<int, bool>, QString> files;
  QString& path = files[{n, oneName}];
  if (!path.isEmpty()) return path;
  QString s = "<SEQUENCES>\r\n";
  for (int p = 0; p < n; ++p) {
    const QString name = oneName ? QStringLiteral("Presentation") : QStringLiteral("Presentation %1").arg(p);
    s += QStringLiteral("<SEQUENCE Name=\"%1\" DISPLAYNAME=\"%1\" SHORTDISPLAYNAME=\"%1\">\r\n").arg(name);
    for (int i = 0; i < kItems; ++i)
      s += QStringLiteral("<MOVIE Name=\"Movie%1\"/>\r\n").arg(p * kItems + i);
    s += "</SEQUENCE>\r\n";
  }
  path = Folder().filePath(QStringLiteral("p%1%2.qvf").arg(n).arg(oneName ? "one" : ""));
  WriteTextFile(path, s + "</SEQUENCES>\r\n");
  return path;
}

// Reads the file and imports it into an empty list, as the import command does.
void Import(benchmark::State& state, int n, bool oneName) {
  const QString file = PresentationFile(n, oneName);
  for (auto _ : state) {
    TXMLElement list(nullptr, cv::SEQUENCES);
    TContentStore store;
    store.SequencesXML = &list;
    TPresentationFiles files(store, Folder().filePath(QStringLiteral("imported")));
    QString error;
    const TPresentationImport imported = files.Import(files.Read(file, error));
    if (!imported.first || list.ElementCount() < n) state.SkipWithError("the import failed");
  }
}

const std::vector<int> kNamedApart = {500, 1000, 2000, 4000}, kOneName = {50, 100, 200, 400};

std::string CaseName(bool oneName, int n) {
  return std::string(oneName ? "BM_ImportPresentationsOfOneName_" : "BM_ImportPresentations_") + std::to_string(n);
}

} // namespace

int main(int argc, char** argv) {
  for (bool oneName : {false, true})
    for (int n : oneName ? kOneName : kNamedApart)
      benchmark::RegisterBenchmark(CaseName(oneName, n).c_str(), Import, n, oneName)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  TRunsReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (bool oneName : {false, true}) {
    std::vector<std::pair<double, double>> growth;
    for (int n : oneName ? kOneName : kNamedApart)
      if (const double t = reporter.RealTime(CaseName(oneName, n)); t > 0) growth.emplace_back(n, t);
    benchgrowth::PrintGrowth(oneName ? "import of presentations of one name" : "import of presentations named apart",
                             growth);
  }
  return 0;
}
