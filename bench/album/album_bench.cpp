// An album of camera pictures opened on the pictures page of the main window (started as the program starts it, on
// the demo content, with a cold thumbnail cache), through the real tiles, favourites and picture cache, for albums of
// 1,000 to 20,000 pictures. Each run measures, from the click on the page: the first tile's thumbnail shown, every
// thumbnail shown, the longest the window did not answer, the most memory the process held, and then the close. The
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

// The pictures of the album's tiles on the page, in order.
std::vector<TImage*> albumPictures(TWinControl* box, const TXMLElement* album) {
  std::vector<TImage*> pictures;
  for (TDragPanel* panel : GroupPanels(box))
    if (reinterpret_cast<const TXMLElement*>(panel->Tag()) == album)
      for (TWinControl* tile : PanelTiles(panel))
        if (auto* picture = SubControl<TImage>(tile, "iDrop")) pictures.push_back(picture);
  return pictures;
}

bool shown(TImage* picture, QSize loading) {
  const TGraphic* g = picture->Picture()->Graphic();
  return g && !g->Empty() && QSize(g->Width(), g->Height()) != loading;
}

enum { kFirst, kAll, kStall, kPeak, kClose, kFigures };
using TFigures = std::array<double, kFigures>;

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
  auto* box = w->Named<TWinControl>("sbPictures");
  TFigures f{};
  const auto start = std::chrono::steady_clock::now();
  benchrun::ShowPage(w, "aViewPictures");
  std::vector<TImage*> tiles;
  int tileCount = -1; // the controls of the box when the tiles were last looked for
  size_t drawn = 0;   // the tiles before this one show their thumbnails
  f[kFirst] = -1;
  const bool done = benchrun::ProcessUntil(
      [&] {
        if (tiles.size() < size_t(pictures)) {
          int count = 0;
          for (int c = 0; c < box->ControlCount(); ++c)
            if (auto* panel = dynamic_cast<TWinControl*>(box->Controls(c))) count += panel->ControlCount();
          if (count != tileCount) {
            tileCount = count;
            tiles = albumPictures(box, album);
            drawn = 0;
          }
        }
        while (drawn < tiles.size() && shown(tiles[drawn], loading))
          ++drawn;
        if (drawn > 0 && f[kFirst] < 0) f[kFirst] = benchrun::SecondsSince(start);
        return tiles.size() == size_t(pictures) && drawn == tiles.size();
      },
      &f[kStall], 900);
  if (!done) return {failed};
  f[kAll] = benchrun::SecondsSince(start);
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
      state, {"first_s", "all_s", "stall_s", "peak_MiB", "close_s"}, kAll, [pictures] { return openOnce(pictures); },
      "the album was not shown");
}

} // namespace

int main(int argc, char** argv) {
  benchgrowth::RegisterSizes("BM_Album", {std::begin(kSizes), std::end(kSizes)}, album);
  TRunsReporter reporter;
  if (!benchgrowth::RunAll(argc, argv, reporter)) return 1;
  printf("\nAn album opened on the pictures page, cold thumbnail cache (medians of the counted runs):\n");
  printf("%9s %10s %10s %10s %10s %10s\n", "pictures", "first s", "all s", "stall s", "peak MiB", "close s");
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
    printf("%9d %10.2f %10.2f %10.3f %10.0f %10.2f\n", n, median("first_s"), all, median("stall_s"), median("peak_MiB"),
           median("close_s"));
  }
  if (growth.empty()) return 0;
  const auto verdict = benchgrowth::Verdict;
  printf("first thumbnail: at most %.2f s (target at most %.1f s: %s)\n", first, kFirstTarget,
         verdict(first <= kFirstTarget));
  benchgrowth::PrintGrowth("all thumbnails", growth);
  printf("longest stall: %.3f s (target at most %.1f s: %s)\n", stall, kStallTarget, verdict(stall <= kStallTarget));
  printf("close: at most %.2f s (target at most %.1f s: %s)\n", close, kCloseTarget, verdict(close <= kCloseTarget));
  return 0;
}
