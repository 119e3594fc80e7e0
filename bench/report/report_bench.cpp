// The session report of 200 entries, each a 12-megapixel camera picture, saved as PDF through the report dialog:
// the pictures made from the camera files, the report laid out and written, from the save to the file in place.
// Beside the time: the process's peak memory during the save and what stays held afterwards per entry, for 200
// entries and for 100 (the peak should not grow with the entries, as the pages are written as they are laid out).
// The pictures are written once into the build folder (bench/report/fixture); 20 contents under 200 names, each
// content coming back only every 20 entries.
#include "bench/CameraPictures.h"
#include "bench/RunsReporter.h"
#include "foundation/files/SarnImageFiles.h"
#include "foundation/imagecache/ImageCache.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ToolkitApplication.h"
#include "sessions/SessionReportDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kEntries = 200;
constexpr int kContents = 20;
constexpr QSize kCameraSize(4000, 3000);
constexpr double kTargetSeconds = 3.0;

QString benchDir() {
  return QCoreApplication::applicationDirPath();
}
QString fixtureDir() {
  return benchDir() + "/fixture";
}
QString pictureName(int i) {
  return fixtureDir() + QString("/IMG_%1.JPG").arg(i, 4, 10, QChar('0'));
}

void makeFixture() {
  const QString done = fixtureDir() + "/complete";
  if (QFileInfo::exists(done)) return;
  QDir(fixtureDir()).removeRecursively();
  fprintf(stderr, "Writing %d camera pictures of %dx%d...\n", kEntries, kCameraSize.width(), kCameraSize.height());
  QDir().mkpath(fixtureDir());
  for (int c = 0; c < kContents; ++c) {
    benchpictures::Photograph(kCameraSize, c).save(pictureName(c), "JPEG", 92);
    // Further names of the same file: the cache sees 200 pictures, the disk holds 20.
    for (int i = c + kContents; i < kEntries; i += kContents)
      if (::link(QFile::encodeName(pictureName(c)).constData(), QFile::encodeName(pictureName(i)).constData()) != 0)
        QFile::copy(pictureName(c), pictureName(i));
  }
  QFile(done).open(QIODevice::WriteOnly);
}

// The process's resident memory now and at its peak since the last reset, in megabytes.
double statusMegabytes(const char* field) {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').first().toDouble() / 1024;
  return 0;
}
void resetPeak() {
  QFile refs("/proc/self/clear_refs");
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

struct TSession {
  TXMLElement log{nullptr, QStringLiteral("RECORDING")};
  TXMLElement config{nullptr, QStringLiteral("SESSIONCONFIG")};
  explicit TSession(int entries) {
    TXMLElement* start = log.NewElement("SESSIONMARKER");
    start->SetAttribute("MARKTYPE", "START");
    start->SetAttribute("TITLE", "Camera session");
    for (int i = 0; i < entries; ++i) {
      TXMLElement* item = log.NewElement("Image");
      item->SetAttribute("FILENAME", pictureName(i));
      item->SetAttribute("NOTES",
                         QString("{\\rtf1\\ansi Picture %1 of the session, shown and discussed.\\par}").arg(i));
    }
    log.NewElement("SESSIONMARKER")->SetAttribute("MARKTYPE", "END");
  }
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string caseName(int entries) {
  return "BM_SaveSessionReport" + std::to_string(entries);
}

// Each run's figures are its counters: the summaries take the runs counted, not the warm-ups.
void saveSessionReport(benchmark::State& state, int entries) {
  const TSession session(entries);
  for (auto _ : state) {
    const QString cacheDir = benchDir() + "/thumbCache";
    QDir(cacheDir).removeRecursively();
    TImageCache cache(nullptr);
    cache.SetCacheDir(cacheDir);
    TfSessionReport dialog(nullptr);
    dialog.SessionXML = const_cast<TXMLElement*>(&session.log);
    dialog.SessionConfigXML = const_cast<TXMLElement*>(&session.config);
    dialog.LookupFunction = [](TXMLElement* xml, const QString& tag) { return xml->GetAttribute(tag); };
    dialog.LookupNotes = dialog.LookupFunction;
    TImageCache* thumbnails = &cache;
    dialog.LookupImage = [thumbnails](TXMLElement* xml, QSize size, bool) -> TReportImageMaker {
      const QString file = xml->GetAttribute("FILENAME");
      return [thumbnails, file, size] {
        TThumbnailContent made = thumbnails->GetThumbnailContent(file, size);
        return TReportImage{QString(), std::move(made.bytes), std::move(made.image)};
      };
    };
    dialog.OpenFile = [](const QString& file) { return GlobalImageFiles->OpenFile(file); };
    dialog.baseDir = benchDir();
    dialog.FormShow(nullptr);
    const QString pdf = benchDir() + "/session-report.pdf";
    const double before = statusMegabytes("VmRSS:");
    resetPeak();
    const auto start = std::chrono::steady_clock::now();
    const bool written = dialog.GenerateReport(pdf, false);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["seconds"] = seconds;
    state.counters["peak_MB"] = statusMegabytes("VmHWM:");
    state.counters["before_MB"] = before;
    state.counters["held_kB_per_entry"] = (statusMegabytes("VmRSS:") - before) * 1024 / entries;
    state.counters["pdf_MB"] = QFileInfo(pdf).size() / 1048576.0;
    if (!written) state.SkipWithError("the report was not written");
    state.SetIterationTime(seconds);
    QDir(cacheDir).removeRecursively();
  }
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  CreateToolkitApplication(argc, argv);
  Application()->Initialize();
  makeFixture();
  TSarnImageFiles tree;
  GlobalImageFiles = &tree;
  for (int entries : {kEntries / 2, kEntries})
    benchmark::RegisterBenchmark(caseName(entries).c_str(), saveSessionReport, entries)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  TRunsReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  GlobalImageFiles = nullptr;
  // The most memory a save of each size took, to hold the larger one's against the smaller one's.
  std::map<int, double> peakOf;
  bool saved = true;
  for (int entries : {kEntries / 2, kEntries}) {
    const auto runs = [&](const char* counter) {
      std::vector<double> values = reporter.EveryCounter(caseName(entries), counter);
      std::erase_if(values, [](double v) { return std::isnan(v); });
      return values;
    };
    const std::vector<double> seconds = runs("seconds"), peaks = runs("peak_MB"), held = runs("held_kB_per_entry");
    if (seconds.empty()) {
      printf("Session report, %d camera pictures: no save got there\n", entries);
      saved = false;
      continue;
    }
    printf("Session report, %d camera pictures, saved as PDF: %6.2f s median of %d", entries, median(seconds),
           int(seconds.size()));
    if (entries == kEntries)
      printf(" (target at most %.0f s: %s)", kTargetSeconds, median(seconds) <= kTargetSeconds ? "met" : "NOT met");
    peakOf[entries] = *std::max_element(peaks.begin(), peaks.end());
    printf("\n  peak memory during a save:  %6.0f MB at most (%.0f MB before it)\n", peakOf[entries],
           median(runs("before_MB")));
    printf("  held after a save:          %6.0f kB per entry at most\n", *std::max_element(held.begin(), held.end()));
    printf("  PDF:                        %6.1f MB\n", median(runs("pdf_MB")));
  }
  // Bounded: twice the entries take no more than a tenth more at the peak (the pages are written as they are laid
  // out, and a window of pictures is held).
  if (saved)
    printf("peak memory for %d entries against %d: %.2f (target at most 1.10, bounded: %s)\n", kEntries, kEntries / 2,
           peakOf[kEntries] / peakOf[kEntries / 2], peakOf[kEntries] <= 1.1 * peakOf[kEntries / 2] ? "met" : "NOT met");
  return saved ? 0 : 1;
}
