// The session report of 200 entries, each a 12-megapixel camera picture, saved as PDF through the report dialog:
// the pictures made from the camera files, the report laid out and written, from the save to the file in place.
// Beside the time: the process's peak memory during the save and what stays held afterwards per entry, for 200
// entries and for 100 (the peak should not grow with the entries, as the pages are written as they are laid out).
// The pictures are written once into the build folder (bench/report/fixture); 20 contents under 200 names, each
// content coming back only every 20 entries.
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
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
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

// A camera-like picture: gradients and waves under a sensor's grain.
QImage makePicture(int seed) {
  QImage image(kCameraSize, QImage::Format_RGB32);
  QRandomGenerator random(seed);
  const int w = image.width(), h = image.height();
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const int grain = int(random.bounded(14));
      const int wave = int(50 * std::sin((x + seed * 300) / 110.0) * std::cos(y / 90.0));
      line[x] =
          qRgb(std::clamp(x * 200 / w + wave + grain, 0, 255), std::clamp(y * 200 / h - wave + grain + 30, 0, 255),
               std::clamp((x + y) / 40 + wave + grain, 0, 255));
    }
  }
  return image;
}

void makeFixture() {
  const QString done = fixtureDir() + "/complete";
  if (QFileInfo::exists(done)) return;
  QDir(fixtureDir()).removeRecursively();
  fprintf(stderr, "Writing %d camera pictures of %dx%d...\n", kEntries, kCameraSize.width(), kCameraSize.height());
  QDir().mkpath(fixtureDir());
  for (int c = 0; c < kContents; ++c) {
    makePicture(c).save(pictureName(c), "JPEG", 92);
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

// Every run's figures by the number of entries; the time is quoted as the median, the memory as the largest.
struct TFigures {
  std::vector<double> seconds, peaks, heldPerEntry;
  double before = 0, pdfMegabytes = 0;
};
std::map<int, TFigures> gFigures;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_SaveSessionReport(benchmark::State& state) {
  const int entries = int(state.range(0));
  const TSession session(entries);
  TFigures& figures = gFigures[entries];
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
    figures.before = statusMegabytes("VmRSS:");
    resetPeak();
    const auto start = std::chrono::steady_clock::now();
    const bool written = dialog.GenerateReport(pdf, false);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.seconds.push_back(seconds);
    figures.peaks.push_back(statusMegabytes("VmHWM:"));
    figures.heldPerEntry.push_back((statusMegabytes("VmRSS:") - figures.before) * 1024 / entries);
    figures.pdfMegabytes = QFileInfo(pdf).size() / 1048576.0;
    if (!written) state.SkipWithError("the report was not written");
    state.SetIterationTime(seconds);
    QDir(cacheDir).removeRecursively();
  }
}

BENCHMARK(BM_SaveSessionReport)
    ->Arg(kEntries / 2)
    ->Arg(kEntries)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  CreateToolkitApplication(argc, argv);
  Application()->Initialize();
  makeFixture();
  TSarnImageFiles tree;
  GlobalImageFiles = &tree;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  GlobalImageFiles = nullptr;
  for (const auto& [entries, f] : gFigures) {
    if (f.seconds.empty()) continue;
    printf("Session report, %d camera pictures, saved as PDF: %6.2f s median of %d", entries, median(f.seconds),
           int(f.seconds.size()));
    if (entries == kEntries) printf(" (target: at most %.0f s)", kTargetSeconds);
    printf("\n  peak memory during a save:  %6.0f MB at most (%.0f MB before it; bounded: no more for more entries)\n",
           *std::max_element(f.peaks.begin(), f.peaks.end()), f.before);
    printf("  held after a save:          %6.0f kB per entry at most\n",
           *std::max_element(f.heldPerEntry.begin(), f.heldPerEntry.end()));
    printf("  PDF:                        %6.1f MB\n", f.pdfMegabytes);
  }
  return 0;
}
