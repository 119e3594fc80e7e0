// Loading and merging the content and user files, and saving the user file, against the bare parse of
// the same files into our model and pugixml's parse of them, and against our writer alone.
// Target: load and merge within 1.5 times our bare parse; save within 2 times our writer.
// Each figure is taken at every scale of the content (--scale=1,4,16 or VELMORA_BENCH_SCALE, 1,4,16 when
// neither is given): loading grows with the content, so 16 times the content stays within 18 times the time.
// Every ratio is of processor time: on a shared machine the wall time also counts the time other programs had the
// processor, and the save and the writer each wait for the disk to take the file, both of which swing from run
// to run and belong to neither side's work.
// Every figure is the best of its case's repetitions, which run interleaved with the other cases' (five of them
// unless the command line says otherwise): what another program costs a case, in cache and in memory bandwidth,
// only ever adds to its time, so the least of a few rounds is the case's own cost, and both sides of a ratio are
// taken the same way.
#include "bench/RunsReporter.h"
#include "bench/SteadyHeap.h"
#include "foundation/files/SarnImageFiles.h"
#include "foundation/xml/XMLModel.h"
#include "content/ContentStore.h"
#include "tests/content/ContentTestHost.h"
#include "content/SessionLogTrim.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/TextFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace {
constexpr int kAnimations = 5000, kPictures = 5000, kPresentations = 500, kUserPresentations = 200, kLogEntries = 2000,
              kItemsPerList = 10;
constexpr int kMaxScale = 64, kMaxScales = 8;

QString Content(int scale) {
  const int animations = kAnimations * scale, pictures = kPictures * scale, presentations = kPresentations * scale;
  QString s = "<?xml version=\"1.0\"?>\r\n<VELMORA>\r\n<MOVIES SEARCH=\"%DISPLAYNAME%;\">\r\n";
  for (int i = 0; i < animations; ++i)
    s += QString("<MOVIE Name=\"Movie%1\" MOVIE=\"movies\\m%1.mp4\" THUMBNAIL=\"thumbs\\m%1.png\" "
                 "DISPLAYNAME=\"Animation number %1\" SHORTDISPLAYNAME=\"Anim %1\" NOTES=\"Notes of %1\"/>\r\n")
             .arg(i);
  s += "</MOVIES>\r\n<IMAGES>\r\n";
  for (int i = 0; i < pictures; ++i)
    s += QString("<Image Name=\"Pic%1\" FILENAME=\"pics\\p%1.jpg\" DISPLAYNAME=\"Picture %1\"/>\r\n").arg(i);
  s += "</IMAGES>\r\n<MOVIEGROUPS>\r\n";
  for (int g = 0; g < animations / 100; ++g) {
    s += QString("<MOVIEGROUP Name=\"Group%1\">\r\n").arg(g);
    for (int i = 0; i < 100; ++i)
      s += QString("<MOVIE Name=\"Movie%1\"/>\r\n").arg(g * 100 + i);
    s += "</MOVIEGROUP>\r\n";
  }
  s += "</MOVIEGROUPS>\r\n<PRESENTATIONS>\r\n";
  for (int p = 0; p < presentations; ++p) {
    s += QString("<PRESENTATION Name=\"Pres%1\" DISPLAYNAME=\"Presentation %1\">\r\n").arg(p);
    for (int i = 0; i < kItemsPerList; ++i)
      s += i % 2 ? QString("<Image Name=\"Pic%1\"/>\r\n").arg((p * 7 + i) % pictures)
                 : QString("<MOVIE Name=\"Movie%1\" COUNT=\"2\"/>\r\n").arg((p * 7 + i) % animations);
    s += "</PRESENTATION>\r\n";
  }
  return s + "</PRESENTATIONS>\r\n</VELMORA>\r\n";
}

QString User(int scale) {
  const int animations = kAnimations * scale, userPresentations = kUserPresentations * scale,
            logEntries = kLogEntries * scale;
  QString s = "<?xml version=\"1.0\"?>\r\n<VELMORA>\r\n<SEQUENCES>\r\n";
  for (int p = 0; p < userPresentations; ++p) {
    s += QString("<SEQUENCE Name=\"Mine%1\" DISPLAYNAME=\"My presentation %1\">\r\n").arg(p);
    for (int i = 0; i < kItemsPerList; ++i)
      s += QString("<MOVIE Name=\"Movie%1\" MARKER=\"TL:$0000FF00:Circle\"/>\r\n").arg((p * 13 + i) % animations);
    s += "</SEQUENCE>\r\n";
  }
  s += "</SEQUENCES>\r\n<RECORDING>\r\n";
  const int64_t now = SessionTimeStamp(Now());
  for (int i = 0; i < logEntries; ++i)
    s += i % 100 == 0 ? QString("<SESSIONMARKER MARKTYPE=\"%1\" TITLE=\"Session\" TIMESTAMP=\"%2\"/>\r\n")
                            .arg(i % 200 == 0 ? "START" : "END")
                            .arg(now - (logEntries - i) * 1000)
                      : QString("<MOVIE Name=\"Movie%1\" DATES=\"today\" TIMESTAMP=\"%2\"/>\r\n")
                            .arg(i % animations)
                            .arg(now - (logEntries - i) * 1000);
  return s + "</RECORDING>\r\n<USERNOTES/>\r\n</VELMORA>\r\n";
}

struct TBenchFiles {
  QTemporaryDir dir;
  QString base, user, data;
  explicit TBenchFiles(int scale) {
    QDir(dir.path()).mkpath("data");
    QDir(dir.path()).mkpath("user");
    data = dir.path() + "/data/";
    base = data + "Velmora.mvi";
    user = dir.path() + "/user/Velmora.mvs";
    WriteTextFile(base, Content(scale));
    WriteTextFile(user, User(scale));
  }
  void Prepare(TContentStore& store) const {
    store.basePath = data;
    store.baseFilename = base;
    store.userFilename = user;
  }
};

// The files of one scale; main writes them before any run, so that no run times their making.
TBenchFiles& Files(int scale) {
  static std::map<int, std::unique_ptr<TBenchFiles>> files;
  std::unique_ptr<TBenchFiles>& f = files[scale];
  if (!f) f = std::make_unique<TBenchFiles>(scale);
  return *f;
}

void BM_LoadAndMerge(benchmark::State& state, int scale) {
  for (auto _ : state) {
    TContentStore store;
    Files(scale).Prepare(store);
    if (store.LoadXML(NoContentSteps()) != taSuccess) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(store.SequencesXML);
  }
}

void BM_BareParse(benchmark::State& state, int scale) {
  for (auto _ : state) {
    TXML content, user;
    content.XMLFromFile(Files(scale).base);
    user.XMLFromFile(Files(scale).user);
    benchmark::DoNotOptimize(content.ElementCount() + user.ElementCount());
  }
}

void BM_PugixmlParse(benchmark::State& state, int scale) {
  const QByteArray base = QFile::encodeName(Files(scale).base), user = QFile::encodeName(Files(scale).user);
  for (auto _ : state) {
    pugi::xml_document content, userDoc;
    content.load_file(base.constData());
    userDoc.load_file(user.constData());
    benchmark::DoNotOptimize(content.first_child());
  }
}

// The user's content as loaded, saved to a file of its own (the user file the load read stays as it was).
void BM_Save(benchmark::State& state, int scale) {
  TContentStore store;
  Files(scale).Prepare(store);
  if (store.LoadXML(NoContentSteps()) != taSuccess) state.SkipWithError("load failed");
  store.userFilename = Files(scale).dir.path() + "/user/saved.mvs";
  for (auto _ : state)
    if (!store.SaveXML(false)) state.SkipWithError("save failed");
  // What the save wrote is the user's content, not an empty document.
  const qint64 saved = QFileInfo(store.userFilename).size(), read = QFileInfo(Files(scale).user).size();
  if (saved < read / 2) state.SkipWithError("the save wrote less than half of the user file");
  state.counters["bytes"] = double(saved);
}

void BM_Writer(benchmark::State& state, int scale) {
  TXML user;
  user.XMLFromFile(Files(scale).user);
  const QString target = Files(scale).dir.path() + "/user/written.mvs";
  for (auto _ : state)
    WriteFileAtomic(target, user.AsString().toUtf8());
}

using TBench = void (*)(benchmark::State&, int);
const std::pair<const char*, TBench> kBenches[] = {{"BM_LoadAndMerge", BM_LoadAndMerge},
                                                   {"BM_BareParse", BM_BareParse},
                                                   {"BM_PugixmlParse", BM_PugixmlParse},
                                                   {"BM_Save", BM_Save},
                                                   {"BM_Writer", BM_Writer}};

// The reporter's report, and the least processor time per iteration of each case's measured runs.
class TBestRunsReporter : public TRunsReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations <= 0 || r.error_occurred) continue;
      const double seconds = r.cpu_accumulated_time / static_cast<double>(r.iterations);
      auto [best, first] = fBest.try_emplace(r.run_name.function_name, seconds);
      if (!first) best->second = std::min(best->second, seconds);
    }
    TRunsReporter::ReportRuns(runs);
  }
  // 0 for a case that did not run.
  double BestCpuSeconds(const std::string& name) const {
    auto it = fBest.find(name);
    return it != fBest.end() ? it->second : 0.0;
  }

private:
  std::map<std::string, double> fBest;
};

std::string Named(const char* bench, int scale) {
  return std::string(bench) + "_x" + std::to_string(scale);
}

// "1,4,16": each scale a whole number from 1 to kMaxScale, at most kMaxScales of them; empty when the text is
// not such a list.
std::vector<int> ParseScales(const QString& text) {
  std::vector<int> scales;
  const QStringList parts = text.split(',');
  if (parts.size() > kMaxScales) return {};
  for (const QString& part : parts) {
    bool ok = false;
    const int scale = part.trimmed().toInt(&ok);
    if (!ok || scale < 1 || scale > kMaxScale) return {};
    scales.push_back(scale);
  }
  return scales;
}

// Takes --scale=LIST out of the arguments, else reads VELMORA_BENCH_SCALE; 1,4,16 when neither is given.
QString ScaleText(int& argc, char** argv) {
  QString text = qEnvironmentVariable("VELMORA_BENCH_SCALE", QStringLiteral("1,4,16"));
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    if (arg.startsWith(QLatin1String("--scale=")))
      text = arg.mid(8);
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  return text;
}

// The arguments with, unless they set their own, a warm-up of half a second before every case and five repetitions
// of every case in random interleaving. Warmed up: a first run in a fresh process pays for its memory pages, and at
// the larger scales the first run may be the only one timed (a cold first run at 16 times the content takes over the
// half second a run lasts), which would set a cold figure against warm ones. The library takes a warm-up set on a
// case only beside a run time set on it, which would override the command line's: the defaults are given as if on
// the command line instead.
std::vector<char*> DefaultArguments(int argc, char** argv) {
  static char warmUp[] = "--benchmark_min_warmup_time=0.5", repetitions[] = "--benchmark_repetitions=5",
              interleaved[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args(argv, argv + argc);
  for (char* option : {warmUp, repetitions, interleaved}) {
    const std::string_view name = std::string_view(option).substr(0, std::string_view(option).find('='));
    if (std::none_of(args.begin() + 1, args.end(),
                     [&](const char* a) { return std::string_view(a).starts_with(name); }))
      args.insert(args.begin() + 1, option);
  }
  args.push_back(nullptr);
  return args;
}
} // namespace

int main(int argc, char** argv) {
  const QString scaleText = ScaleText(argc, argv);
  const std::vector<int> scales = ParseScales(scaleText);
  if (scales.empty()) {
    std::fprintf(stderr, "The scale must be a list of up to %d whole numbers from 1 to %d, such as 1,4,16: %s\n",
                 kMaxScales, kMaxScale, qPrintable(scaleText));
    return 2;
  }
  TSarnImageFiles tree;
  GlobalImageFiles = &tree;
  SteadyHeap();
  std::vector<char*> args = DefaultArguments(argc, argv);
  int count = int(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  for (int scale : scales)
    for (const auto& [name, bench] : kBenches)
      benchmark::RegisterBenchmark(Named(name, scale).c_str(), bench, scale)->Unit(benchmark::kMillisecond);
  for (int scale : scales)
    Files(scale);
  TBestRunsReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Processor milliseconds per run, the best of the case's repetitions; 0 for a benchmark that did not run.
  auto cpuMs = [&](const std::string& name) { return reporter.BestCpuSeconds(name) * 1e3; };
  // A ratio only where both benchmarks ran; with a target (above 0), whether it was met.
  auto ratioLine = [&](const char* text, const std::string& a, const std::string& b, double target) {
    const double above = cpuMs(a), below = cpuMs(b);
    if (above <= 0 || below <= 0) return;
    std::printf("%s %.2f", text, above / below);
    if (target > 0) std::printf(" (target at most %.1f: %s)", target, above / below <= target ? "met" : "NOT met");
    std::printf("\n");
  };
  for (int scale : scales) {
    auto at = [&](const char* name) { return Named(name, scale); };
    const std::string prefix = "at " + std::to_string(scale) + "x: ";
    ratioLine((prefix + "load and merge / our bare parse:").c_str(), at("BM_LoadAndMerge"), at("BM_BareParse"), 1.5);
    ratioLine((prefix + "our bare parse / pugixml parse: ").c_str(), at("BM_BareParse"), at("BM_PugixmlParse"), 0);
    ratioLine((prefix + "save / our writer:              ").c_str(), at("BM_Save"), at("BM_Writer"), 2);
  }
  // How each figure grows with the content: its times at every scale and their ratios to the first scale's. Loading
  // and merging at 16 times the content within 18 times the time of the content once.
  const double loadOnce = cpuMs(Named("BM_LoadAndMerge", 1)), loadSixteen = cpuMs(Named("BM_LoadAndMerge", 16));
  for (const auto& [bench, unused] : kBenches) {
    QStringList scaleNames, times, ratios;
    const double first = cpuMs(Named(bench, scales.front()));
    for (int scale : scales) {
      const double time = cpuMs(Named(bench, scale));
      if (time <= 0 || first <= 0) break;
      scaleNames << QString("%1x").arg(scale);
      times << QString::number(time, 'f', 1);
      ratios << QString::number(time / first, 'f', 2);
    }
    if (scaleNames.size() < 2) continue;
    std::printf("%s at %s: %s ms of processor time; to %s: %s\n", bench, qPrintable(scaleNames.join(" / ")),
                qPrintable(times.join(" / ")), qPrintable(scaleNames.front()), qPrintable(ratios.join(" / ")));
  }
  if (loadOnce > 0 && loadSixteen > 0)
    std::printf("16 times the content loads and merges in %.2f times the time (target at most 18: %s)\n",
                loadSixteen / loadOnce, loadSixteen <= 18 * loadOnce ? "met" : "NOT met");
  benchmark::Shutdown();
  return 0;
}
