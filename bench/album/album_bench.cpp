// An album of camera pictures opened on the pictures page of the main window (started as the program starts it, on
// the demo content, with a cold thumbnail cache), through the real tiles, favourites and picture cache, for albums of
// 1,000 to 20,000 pictures. The window shows on an X server of the bench's own under openbox, so that what it draws
// is drawn as on a desktop. Each run measures, from the click on the page: the first thumbnail shown in the view,
// every picture in the album's list and the tiles in view showing their thumbnails; then from a scroll to the
// album's end, the thumbnails in view there; the longest the window did not answer, the most memory the process held,
// and then the close. The growth of the whole with the number of pictures is fitted as n^b. The pictures (ten
// distinct ones, 1600 x 1200, linked under many names) are written once into the build folder (bench/album/pictures-N).
#include "bench/AlbumShown.h"
#include "bench/CameraPictures.h"
#include "bench/GrowthReport.h"
#include "tests/journeys/XServer.h"

#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kSizes[] = {1000, 2000, 5000, 10000, 20000};
constexpr QSize kPictureSize(1600, 1200);
constexpr QSize kEmbedded(160, 120);
constexpr double kFirstTarget = 0.5, kStallTarget = 0.1, kCloseTarget = 0.5;

QString albumDir(int pictures) {
  return QFileInfo(QFile::symLinkTarget("/proc/self/exe")).absolutePath() + QString("/pictures-%1").arg(pictures);
}

enum { kFirst, kAll, kEnd, kStall, kPeak, kClose, kFigures };
using TFigures = std::array<double, kFigures>;

TFigures openOnce(int pictures) {
  constexpr double failed = std::numeric_limits<double>::quiet_NaN();
  const std::unique_ptr<TempHome> home = benchrun::FreshHome();
  TfVelmora* w = benchrun::StartMainWindow();
  if (!w) return {failed};
  const TXMLElement* album = benchalbum::AddAlbum(w, albumDir(pictures));
  const QSize loading = benchalbum::LoadingSize(w);
  auto* box = w->Named<TScrollBox>("sbPictures");
  TFigures f{};
  f[kFirst] = -1;
  auto start = std::chrono::steady_clock::now();
  // The click on the page's button is a turn of the loop as well.
  benchrun::ShowPage(w, "aViewPictures");
  f[kStall] = benchrun::SecondsSince(start);
  if (!benchalbum::UntilShownInView(box, album, pictures, loading, &f[kStall], &f[kFirst], start)) return {failed};
  f[kAll] = benchrun::SecondsSince(start);
  // The user scrolls to the album's last pictures.
  start = std::chrono::steady_clock::now();
  box->SetVertScrollPosition(std::numeric_limits<int>::max());
  if (!benchalbum::UntilShownInView(box, album, pictures, loading, &f[kStall], nullptr, start)) return {failed};
  f[kEnd] = benchrun::SecondsSince(start);
  f[kPeak] = benchrun::PeakMemoryMiB();
  f[kClose] = benchrun::CloseMainWindow(w);
  return f;
}

void album(benchmark::State& state, int pictures) {
  // Written in a child: the toolkit's threads that scale the pictures would not exist in the children forked later.
  const auto written = benchrun::InChild<1>([pictures] {
    return std::array<double, 1>{
        benchpictures::WriteAlbumFolder(albumDir(pictures), pictures, kPictureSize, kEmbedded) ? 1.0 : 0.0};
  });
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
  const TXServer server(TWindowManager::Openbox);
  qputenv("DISPLAY", server.Display().toLocal8Bit());
  qputenv("QT_QPA_PLATFORM", "xcb");
  qputenv("SDL_AUDIODRIVER", "dummy");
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
