// An album of camera pictures opened on the pictures page of the main window (started as the program starts it, on
// the demo content, with a cold thumbnail cache), through the real tiles, favourites and picture cache, for albums of
// 1,000 to 20,000 pictures. Each run measures, from the click on the page: the first thumbnail shown in the view,
// every picture in the album's list and the tiles in view showing their thumbnails; then from a scroll to the album's end, the thumbnails
// in view there; the longest the window did not answer, the most memory the process held, and then the close. The
// growth of the whole with the number of pictures is fitted as n^b. The pictures (ten distinct ones, 1600 x 1200,
// linked under many names) are written once into the build folder (bench/album/pictures-N).
#include "bench/CameraPictures.h"
#include "bench/GrowthReport.h"
#include "foundation/imagecache/ImageCache.h"
#include "foundation/xml/XMLModel.h"
#include "library/LibraryLists.h"
#include "library/ListsView.h"
#include "platform/ui/ExtCtrls.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/controls/DragPanel.h"

#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kSizes[] = {1000, 2000, 5000, 10000, 20000};
constexpr int kDistinct = 10;
constexpr QSize kPictureSize(1600, 1200);
constexpr QSize kEmbedded(160, 120);
constexpr double kFirstTarget = 0.5, kStallTarget = 0.1, kCloseTarget = 0.5;

QString albumDir(int pictures) {
  return QFileInfo(QFile::symLinkTarget("/proc/self/exe")).absolutePath() + QString("/pictures-%1").arg(pictures);
}

QString pictureName(int pictures, int i) {
  return albumDir(pictures) + QString("/IMG_%1.JPG").arg(i, 5, 10, QChar('0'));
}

// The album's folder, written once: its first pictures distinct, the rest links to them.
bool makeAlbum(int pictures) {
  const QString done = albumDir(pictures) + "/complete";
  if (QFileInfo::exists(done)) return true;
  QDir(albumDir(pictures)).removeRecursively();
  QDir().mkpath(albumDir(pictures));
  fprintf(stderr, "Writing an album of %d camera pictures...\n", pictures);
  for (int d = 0; d < kDistinct; ++d)
    if (!benchpictures::WriteCameraPicture(pictureName(pictures, d), kPictureSize, d, kEmbedded)) return false;
  for (int i = kDistinct; i < pictures; ++i)
    if (::link(QFile::encodeName(pictureName(pictures, i % kDistinct)).constData(),
               QFile::encodeName(pictureName(pictures, i)).constData()) != 0)
      return false;
  return QFile(done).open(QIODevice::WriteOnly);
}

// The album's panel on the page; nil until it is there.
TDragPanel* albumPanel(TWinControl* box, const TXMLElement* album) {
  for (TDragPanel* panel : GroupPanels(box))
    if (reinterpret_cast<const TXMLElement*>(panel->Tag()) == album) return panel;
  return nullptr;
}

// The tile lies in the box's view.
bool inView(TScrollBox* box, TWinControl* tile) {
  const int at = tile->Parent()->Top() + tile->Top();
  return at + tile->Height() > box->VertScrollPosition() && at < box->VertScrollPosition() + box->ClientHeight();
}

bool shown(TWinControl* tile, QSize loading) {
  auto* picture = SubControl<TImage>(tile, "iDrop");
  const TGraphic* g = picture ? picture->Picture()->Graphic() : nullptr;
  return g && !g->Empty() && QSize(g->Width(), g->Height()) != loading;
}

enum { kFirst, kAll, kEnd, kStall, kPeak, kClose, kFigures };
using TFigures = std::array<double, kFigures>;

// Runs the loop until the album holds all its pictures and the tiles in view show their thumbnails; the seconds
// until the first of those showed goes to first when it is given.
bool untilShownInView(TScrollBox* box, const TXMLElement* album, int pictures, QSize loading, double* stall,
                      double* first, std::chrono::steady_clock::time_point start) {
  return benchrun::ProcessUntil(
      [&] {
        TDragPanel* panel = albumPanel(box, album);
        if (!panel) return false;
        bool any = false, all = true;
        for (TWinControl* tile : PanelTiles(panel)) {
          if (!tile->Visible() || !inView(box, tile)) continue;
          const bool drawn = shown(tile, loading);
          any = any || drawn;
          all = all && drawn;
        }
        if (first && any && *first < 0) *first = benchrun::SecondsSince(start);
        return panel->SlotCount() == pictures && any && all;
      },
      stall, 900);
}

TFigures openOnce(int pictures) {
  constexpr double failed = std::numeric_limits<double>::quiet_NaN();
  const std::unique_ptr<TempHome> home = benchrun::FreshHome();
  TfVelmora* w = benchrun::StartMainWindow();
  if (!w) return {failed};
  TXMLElement* album = w->Content().AlbumsXML->NewElement("ALBUM");
  album->SetAttribute("FOLDER", albumDir(pictures));
  album->SetAttribute("SEQ", "99");
  w->Lists().forceRefreshAlbums = true;
  const TGraphic* loadingGraphic = w->anImageCache->LoadingImage()->Graphic();
  const QSize loading = loadingGraphic ? QSize(loadingGraphic->Width(), loadingGraphic->Height()) : QSize();
  auto* box = w->Named<TScrollBox>("sbPictures");
  TFigures f{};
  f[kFirst] = -1;
  auto start = std::chrono::steady_clock::now();
  // The click on the page's button is a turn of the loop as well.
  benchrun::ShowPage(w, "aViewPictures");
  f[kStall] = benchrun::SecondsSince(start);
  if (!untilShownInView(box, album, pictures, loading, &f[kStall], &f[kFirst], start)) return {failed};
  f[kAll] = benchrun::SecondsSince(start);
  // The user scrolls to the album's last pictures.
  start = std::chrono::steady_clock::now();
  box->SetVertScrollPosition(std::numeric_limits<int>::max());
  if (!untilShownInView(box, album, pictures, loading, &f[kStall], nullptr, start)) return {failed};
  f[kEnd] = benchrun::SecondsSince(start);
  f[kPeak] = benchrun::PeakMemoryMiB();
  f[kClose] = benchrun::CloseMainWindow(w);
  return f;
}

void album(benchmark::State& state, int pictures) {
  // Written in a child: the toolkit's threads that scale the pictures would not exist in the children forked later.
  const auto written =
      benchrun::InChild<1>([pictures] { return std::array<double, 1>{makeAlbum(pictures) ? 1.0 : 0.0}; });
  if (!written || (*written)[0] != 1.0) {
    state.SkipWithError("the album could not be written");
    return;
  }
  benchgrowth::MeasureInChildren<kFigures>(
      state, {"first_s", "all_s", "end_s", "stall_s", "peak_MiB", "close_s"}, kAll,
      [pictures] { return openOnce(pictures); }, "the album was not shown");
}

} // namespace

int main(int argc, char** argv) {
  benchgrowth::RegisterSizes("BM_Album", {std::begin(kSizes), std::end(kSizes)}, album);
  TRunsReporter reporter;
  if (!benchgrowth::RunAll(argc, argv, reporter)) return 1;
  printf("\nAn album opened on the pictures page, cold thumbnail cache (medians of the counted runs):\n");
  printf("%9s %10s %10s %10s %10s %10s %10s\n", "pictures", "first s", "all s", "end s", "stall s", "peak MiB",
         "close s");
  std::vector<std::pair<double, double>> growth;
  double first = 0, stall = 0, close = 0;
  for (int n : kSizes) {
    const auto median = [&](const char* counter) {
      return benchgrowth::Median(reporter, benchgrowth::CaseName("BM_Album", n), counter);
    };
    const double all = median("all_s");
    if (std::isnan(all)) continue;
    growth.emplace_back(n, all);
    first = std::max(first, median("first_s"));
    stall = std::max(stall, median("stall_s"));
    close = std::max(close, median("close_s"));
    printf("%9d %10.2f %10.2f %10.2f %10.3f %10.0f %10.2f\n", n, median("first_s"), all, median("end_s"),
           median("stall_s"), median("peak_MiB"), median("close_s"));
  }
  if (growth.empty()) return 0;
  const auto verdict = benchgrowth::Verdict;
  printf("first thumbnail: at most %.2f s (target at most %.1f s: %s)\n", first, kFirstTarget,
         verdict(first <= kFirstTarget));
  benchgrowth::PrintGrowth("every picture listed, the tiles in view with their thumbnails", growth);
  printf("longest stall: %.3f s (target at most %.1f s: %s)\n", stall, kStallTarget, verdict(stall <= kStallTarget));
  printf("close: at most %.2f s (target at most %.1f s: %s)\n", close, kCloseTarget, verdict(close <= kCloseTarget));
  return 0;
}
