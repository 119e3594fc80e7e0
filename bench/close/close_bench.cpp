// Closing the main window after an album of 1,000 pictures was listed: the main window starts on the demo content
// in a fresh home folder (as the program starts it, offscreen), lists the album on the pictures page until every
// picture is listed and the tiles in view show their thumbnails, and is then closed and freed; only the close and
// the freeing are timed. A close ends the program's application, so each run is a process of its own. The album's
// pictures are written once into the build folder (bench/close/album).
#include "bench/AlbumShown.h"
#include "bench/GrowthReport.h"

#include <QFileInfo>
#include <QImage>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <limits>
#include <vector>

namespace {

constexpr int kPictures = 1000;
constexpr double kTargetSeconds = 0.5;

QString albumDir() {
  return QFileInfo(QFile::symLinkTarget("/proc/self/exe")).absolutePath() + "/album";
}

void makeAlbum() {
  const QString done = albumDir() + "/complete";
  if (QFileInfo::exists(done)) return;
  QDir(albumDir()).removeRecursively();
  QDir().mkpath(albumDir());
  QImage picture(320, 240, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      picture.setPixel(x, y, qRgb(x % 256, y, (x + y) % 256));
  const QString first = albumDir() + "/picture0000.jpg";
  picture.save(first, "JPEG", 90);
  for (int i = 1; i < kPictures; ++i)
    QFile::copy(first, albumDir() + QString("/picture%1.jpg").arg(i, 4, 10, QChar('0')));
  QFile(done).open(QIODevice::WriteOnly);
}

// One run in this process: the seconds the close took; not a number when the window or the album did not show.
std::array<double, 1> closeOnce() {
  constexpr double failed = std::numeric_limits<double>::quiet_NaN();
  const std::unique_ptr<TempHome> home = benchrun::FreshHome();
  makeAlbum();
  TfVelmora* w = benchrun::StartMainWindow();
  if (!w) return {failed};
  const TXMLElement* album = benchalbum::AddAlbum(w, albumDir());
  benchrun::ShowPage(w, "aViewPictures");
  if (!benchalbum::UntilShownInView(w->Named<TScrollBox>("sbPictures"), album, kPictures, benchalbum::LoadingSize(w),
                                    nullptr, nullptr, std::chrono::steady_clock::now()))
    return {failed};
  return {benchrun::CloseMainWindow(w)};
}

void BM_CloseAfterALargeAlbum(benchmark::State& state) {
  benchgrowth::MeasureInChildren<1>(state, {"seconds"}, 0, closeOnce, "the album was not listed");
}

BENCHMARK(BM_CloseAfterALargeAlbum)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  TRunsReporter reporter;
  if (!benchgrowth::RunAll(argc, argv, reporter)) return 1;
  // The runs counted, not the warm-ups.
  std::vector<double> seconds = reporter.EveryCounter("BM_CloseAfterALargeAlbum", "seconds");
  std::erase_if(seconds, [](double s) { return std::isnan(s); });
  if (seconds.empty()) {
    printf("Close after an album of %d pictures: no run got there (target at most %.1f s: NOT met)\n", kPictures,
           kTargetSeconds);
    return 1;
  }
  std::sort(seconds.begin(), seconds.end());
  printf("Close after an album of %d pictures: %5.2f s median of %d, %5.2f s at most (target at most %.1f s: %s)\n",
         kPictures, seconds[seconds.size() / 2], int(seconds.size()), seconds.back(), kTargetSeconds,
         benchgrowth::Verdict(seconds[seconds.size() / 2] <= kTargetSeconds));
  return 0;
}
