// Loading and merging the content and user files, and saving the user file, against the bare parse of
// the same files into our model and pugixml's parse of them, and against our writer alone.
// Target: load and merge within 1.5 times our bare parse; save within 2 times our writer.
#include "bench/RunsReporter.h"
#include "foundation/files/SarnImageFiles.h"
#include "foundation/xml/XMLModel.h"
#include "library/ContentStore.h"
#include "library/SessionLogTrim.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/TextFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <pugixml.hpp>

namespace {
constexpr int kAnimations = 5000, kPictures = 5000, kPresentations = 500, kUserPresentations = 200, kLogEntries = 2000,
              kItemsPerList = 10;

QString Content() {
  QString s = "<?xml version=\"1.0\"?>\r\n<VELMORA>\r\n<MOVIES SEARCH=\"%DISPLAYNAME%;\">\r\n";
  for (int i = 0; i < kAnimations; ++i)
    s += QString("<MOVIE Name=\"Movie%1\" MOVIE=\"movies\\m%1.mp4\" THUMBNAIL=\"thumbs\\m%1.png\" "
                 "DISPLAYNAME=\"Animation number %1\" SHORTDISPLAYNAME=\"Anim %1\" NOTES=\"Notes of %1\"/>\r\n")
             .arg(i);
  s += "</MOVIES>\r\n<IMAGES>\r\n";
  for (int i = 0; i < kPictures; ++i)
    s += QString("<Image Name=\"Pic%1\" FILENAME=\"pics\\p%1.jpg\" DISPLAYNAME=\"Picture %1\"/>\r\n").arg(i);
  s += "</IMAGES>\r\n<MOVIEGROUPS>\r\n";
  for (int g = 0; g < kAnimations / 100; ++g) {
    s += QString("<MOVIEGROUP Name=\"Group%1\">\r\n").arg(g);
    for (int i = 0; i < 100; ++i)
      s += QString("<MOVIE Name=\"Movie%1\"/>\r\n").arg(g * 100 + i);
    s += "</MOVIEGROUP>\r\n";
  }
  s += "</MOVIEGROUPS>\r\n<PRESENTATIONS>\r\n";
  for (int p = 0; p < kPresentations; ++p) {
    s += QString("<PRESENTATION Name=\"Pres%1\" DISPLAYNAME=\"Presentation %1\">\r\n").arg(p);
    for (int i = 0; i < kItemsPerList; ++i)
      s += i % 2 ? QString("<Image Name=\"Pic%1\"/>\r\n").arg((p * 7 + i) % kPictures)
                 : QString("<MOVIE Name=\"Movie%1\" COUNT=\"2\"/>\r\n").arg((p * 7 + i) % kAnimations);
    s += "</PRESENTATION>\r\n";
  }
  return s + "</PRESENTATIONS>\r\n</VELMORA>\r\n";
}

QString User() {
  QString s = "<?xml version=\"1.0\"?>\r\n<VELMORA>\r\n<SEQUENCES>\r\n";
  for (int p = 0; p < kUserPresentations; ++p) {
    s += QString("<SEQUENCE Name=\"Mine%1\" DISPLAYNAME=\"My presentation %1\">\r\n").arg(p);
    for (int i = 0; i < kItemsPerList; ++i)
      s += QString("<MOVIE Name=\"Movie%1\" MARKER=\"TL:$0000FF00:Circle\"/>\r\n").arg((p * 13 + i) % kAnimations);
    s += "</SEQUENCE>\r\n";
  }
  s += "</SEQUENCES>\r\n<RECORDING>\r\n";
  const int64_t now = SessionTimeStamp(Now());
  for (int i = 0; i < kLogEntries; ++i)
    s += i % 100 == 0 ? QString("<SESSIONMARKER MARKTYPE=\"%1\" TITLE=\"Session\" TIMESTAMP=\"%2\"/>\r\n")
                            .arg(i % 200 == 0 ? "START" : "END")
                            .arg(now - (kLogEntries - i) * 1000)
                      : QString("<MOVIE Name=\"Movie%1\" DATES=\"today\" TIMESTAMP=\"%2\"/>\r\n")
                            .arg(i % kAnimations)
                            .arg(now - (kLogEntries - i) * 1000);
  return s + "</RECORDING>\r\n<USERNOTES/>\r\n</VELMORA>\r\n";
}

struct TBenchFiles {
  QTemporaryDir dir;
  QString base, user, data;
  TSarnImageFiles tree;
  TBenchFiles() {
    QDir(dir.path()).mkpath("data");
    QDir(dir.path()).mkpath("user");
    data = dir.path() + "/data/";
    base = data + "Velmora.mvi";
    user = dir.path() + "/user/Velmora.mvs";
    WriteTextFile(base, Content());
    WriteTextFile(user, User());
    GlobalImageFiles = &tree;
  }
  void Prepare(TContentStore& store) const {
    store.basePath = data;
    store.baseFilename = base;
    store.userFilename = user;
  }
};

TBenchFiles& Files() {
  static TBenchFiles files;
  return files;
}

void BM_LoadAndMerge(benchmark::State& state) {
  for (auto _ : state) {
    TContentStore store;
    Files().Prepare(store);
    if (store.LoadXML() != taSuccess) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(store.SequencesXML);
  }
}

void BM_BareParse(benchmark::State& state) {
  for (auto _ : state) {
    TXML content, user;
    content.XMLFromFile(Files().base);
    user.XMLFromFile(Files().user);
    benchmark::DoNotOptimize(content.ElementCount() + user.ElementCount());
  }
}

void BM_PugixmlParse(benchmark::State& state) {
  const QByteArray base = QFile::encodeName(Files().base), user = QFile::encodeName(Files().user);
  for (auto _ : state) {
    pugi::xml_document content, userDoc;
    content.load_file(base.constData());
    userDoc.load_file(user.constData());
    benchmark::DoNotOptimize(content.first_child());
  }
}

void BM_Save(benchmark::State& state) {
  TContentStore store;
  Files().Prepare(store);
  store.userFilename = Files().dir.path() + "/user/saved.mvs";
  if (store.LoadXML() != taSuccess) state.SkipWithError("load failed");
  for (auto _ : state)
    if (!store.SaveXML(false)) state.SkipWithError("save failed");
}

void BM_Writer(benchmark::State& state) {
  TXML user;
  user.XMLFromFile(Files().user);
  const QString target = Files().dir.path() + "/user/written.mvs";
  for (auto _ : state)
    WriteFileAtomic(target, user.AsString().toUtf8());
}

BENCHMARK(BM_LoadAndMerge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Writer)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRunsReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* a, const char* b) {
    const double below = reporter.RealTime(b);
    return below > 0 ? reporter.RealTime(a) / below : 0.0;
  };
  std::printf("load and merge / our bare parse: %.2f (target 1.5 or less)\n", ratio("BM_LoadAndMerge", "BM_BareParse"));
  std::printf("our bare parse / pugixml parse:  %.2f\n", ratio("BM_BareParse", "BM_PugixmlParse"));
  std::printf("save / our writer:               %.2f (target 2 or less)\n", ratio("BM_Save", "BM_Writer"));
  benchmark::Shutdown();
  return 0;
}
