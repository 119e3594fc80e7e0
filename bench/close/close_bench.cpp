// Closing the main window after an album of 1,000 pictures was listed: the main window starts on the demo content
// in a fresh home folder (as the program starts it, offscreen), lists the album on the pictures page until every
// thumbnail has arrived, and is then closed and freed; only the close and the freeing are timed. A close ends the
// program's application, so each run is a process of its own. The album's pictures are written once into the build
// folder (bench/close/album).
#include "bench/MainWindowRun.h"
#include "bench/RunsReporter.h"
#include "foundation/imagecache/ImageCache.h"
#include "foundation/xml/XMLModel.h"
#include "library/ListsView.h"
#include "platform/ui/ExtCtrls.h"

#include <QFileInfo>
#include <QImage>
#include <benchmark/benchmark.h>
#include <algorithm>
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

// Every picture showing in the control has arrived from the picture cache.
bool thumbnailsDrawn(TControl* control, const QImage& loading) {
  if (!control->Showing()) return true;
  if (auto* image = dynamic_cast<TImage*>(control))
    return !image->Picture()->Graphic() || image->Picture()->Graphic()->ToImage() != loading;
  auto* parent = dynamic_cast<TWinControl*>(control);
  for (int c = 0; parent && c < parent->ControlCount(); ++c)
    if (!thumbnailsDrawn(parent->Controls(c), loading)) return false;
  return true;
}

int tilesIn(TWinControl* box) {
  int tiles = 0;
  for (int p = 0; p < box->ControlCount(); ++p)
    if (auto* panel = dynamic_cast<TWinControl*>(box->Controls(p))) tiles += panel->ControlCount() - 1;
  return tiles;
}

// One run in this process: the seconds the close took, or a negative number when the window did not get there.
double closeOnce() {
  const std::unique_ptr<TempHome> home = benchrun::FreshHome();
  makeAlbum();
  TfVelmora* w = benchrun::StartMainWindow();
  if (!w) return -1;
  TXMLElement* album = w->Content().AlbumsXML->NewElement("ALBUM");
  album->SetAttribute("FOLDER", albumDir());
  album->SetAttribute("SEQ", "99");
  w->Lists().forceRefreshAlbums = true;
  benchrun::ShowPage(w, "aViewPictures");
  const QImage loading = w->anImageCache->LoadingImage()->Graphic()->ToImage();
  auto* box = w->Named<TWinControl>("sbPictures");
  if (!benchrun::ProcessUntil([&] { return tilesIn(box) >= kPictures && thumbnailsDrawn(w->pArea, loading); }, nullptr,
                              60))
    return -2;
  return benchrun::CloseMainWindow(w);
}

void BM_CloseAfterALargeAlbum(benchmark::State& state) {
  for (auto _ : state) {
    const std::optional<std::array<double, 1>> seconds =
        benchrun::InChild<1>([] { return std::array<double, 1>{closeOnce()}; });
    if (!seconds || (*seconds)[0] < 0) {
      state.SkipWithError(seconds && (*seconds)[0] == -2 ? "the album was not listed" : "the main window did not show");
      return;
    }
    state.SetIterationTime((*seconds)[0]);
    state.counters["seconds"] = (*seconds)[0];
  }
}

BENCHMARK(BM_CloseAfterALargeAlbum)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  TRunsReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The runs counted, not the warm-ups.
  std::vector<double> seconds = reporter.EveryCounter("BM_CloseAfterALargeAlbum", "seconds");
  std::erase_if(seconds, [](double s) { return std::isnan(s); });
  if (!seconds.empty()) {
    std::sort(seconds.begin(), seconds.end());
    printf("Close after an album of %d pictures: %5.2f s median of %d, %5.2f s at most (target: at most %.1f s)\n",
           kPictures, seconds[seconds.size() / 2], int(seconds.size()), seconds.back(), kTargetSeconds);
  }
  return 0;
}
