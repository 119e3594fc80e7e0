// Thumbnails (160 x 120) of an album of camera pictures: 12 megapixels with a fine grain, JPEG quality 92, each
// with the 160 x 120 picture a camera embeds in its Exif block. The picture cache's workers make them as a list
// asks for them, and the time runs until the last one shows; against a full decode followed by a smooth scale of
// the same files, one after the other; then the album again, served from the cache files. The pictures are
// written once into the build folder (bench/thumbnails/camera-fixture), ten distinct ones under many names.
#include "bench/CameraPictures.h"
#include "bench/RunsReporter.h"
#include "foundation/files/SarnImageFiles.h"
#include "foundation/imagecache/ImageCache.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Picture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

constexpr int kDistinct = 10;  // distinct pictures, each linked under many names
constexpr int kLargest = 1000; // the largest album
constexpr int kPeerPictures = 20;
constexpr QSize kFullSize(4000, 3000);
const QSize kBox(160, 120);

QString fixtureDir() {
  return QCoreApplication::applicationDirPath() + "/camera-fixture";
}
QString cacheDir() {
  return QCoreApplication::applicationDirPath() + "/thumbCache";
}
QString pictureName(int i) {
  return fixtureDir() + QString("/IMG_%1.JPG").arg(i, 4, 10, QChar('0'));
}

void makeFixture() {
  const QString done = fixtureDir() + "/complete";
  if (QFileInfo::exists(done)) return;
  QDir(fixtureDir()).removeRecursively();
  fprintf(stderr, "Writing %d camera pictures of %dx%d under %d names...\n", kDistinct, kFullSize.width(),
          kFullSize.height(), kLargest);
  QDir().mkpath(fixtureDir());
  for (int d = 0; d < kDistinct; ++d)
    if (!benchpictures::WriteCameraPicture(pictureName(d), kFullSize, d, kBox)) std::abort();
  // Further names are links to the same files: the album's size costs no disk.
  for (int i = kDistinct; i < kLargest; ++i)
    if (::link(QFile::encodeName(pictureName(i % kDistinct)).constData(),
               QFile::encodeName(pictureName(i)).constData()) != 0)
      std::abort();
  QFile(done).open(QIODevice::WriteOnly);
}

double seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// An album of n pictures as a list shows it: each tile asks without waiting, and the time runs until the last
// tile shows its thumbnail.
void album(benchmark::State& state, int n, bool fresh) {
  for (auto _ : state) {
    if (fresh) QDir(cacheDir()).removeRecursively();
    TImageCache cache(nullptr);
    cache.SetCacheDir(cacheDir());
    TBitmap loading(1, 1);
    TPicture placeholder;
    placeholder.SetGraphic(&loading);
    cache.SetLoadingImage(&placeholder);
    auto tiles = std::make_unique<TPicture[]>(size_t(n));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i)
      cache.GetThumbnailNoWait(pictureName(i), kBox, &tiles[size_t(i)]);
    // The finished thumbnails reach the tiles through the main thread's event loop.
    int shown = 0;
    while (shown < n) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      while (shown < n && tiles[size_t(shown)].Width() == kBox.width())
        ++shown;
    }
    state.SetIterationTime(seconds(start));
    state.counters["per_s"] = n / seconds(start);
    for (int i = 0; i < n; ++i)
      cache.ReleasePicture(&tiles[size_t(i)]);
  }
}

void BM_Album200(benchmark::State& state) {
  album(state, 200, true);
}
void BM_Album1000(benchmark::State& state) {
  album(state, kLargest, true);
}
void BM_Album200FromCacheFiles(benchmark::State& state) {
  album(state, 200, false);
}

// Full decode and smooth scale, one picture after the other; per second.
void BM_FullDecodeAndSmoothScale(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPeerPictures; ++i) {
      const QImage full = QImageReader(pictureName(i), "JPEG").read();
      const QSize size = full.size().scaled(kBox, Qt::KeepAspectRatioByExpanding);
      benchmark::DoNotOptimize(full.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    state.SetIterationTime(seconds(start));
    state.counters["per_s"] = kPeerPictures / seconds(start);
  }
}

BENCHMARK(BM_Album200)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Album1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullDecodeAndSmoothScale)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Album200FromCacheFiles)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  makeFixture();
  TSarnImageFiles tree;
  GlobalImageFiles = &tree;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRunsReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  GlobalImageFiles = nullptr;
  const double peer = reporter.Counter("BM_FullDecodeAndSmoothScale", "per_s");
  printf("\nThumbnails of camera pictures (%dx%d, quality 92, an embedded %dx%d picture), %d worker threads\n",
         kFullSize.width(), kFullSize.height(), kBox.width(), kBox.height(),
         std::max(1, int(std::thread::hardware_concurrency())));
  printf("full decode and smooth scale:      %8.1f per second\n", peer);
  for (const auto& [pictures, name] : {std::pair{200, "BM_Album200"}, std::pair{kLargest, "BM_Album1000"}}) {
    const double ours = reporter.Counter(name, "per_s");
    if (ours <= 0 || peer <= 0) continue;
    printf("album of %4d through the cache:   %8.1f per second, %.1f x the full decode (target at least 12 x: %s)\n",
           pictures, ours, ours / peer, ours >= 12 * peer ? "met" : "NOT met");
  }
  const double cached = reporter.Counter("BM_Album200FromCacheFiles", "per_s");
  if (cached > 0) printf("album of 200 from the cache files: %8.1f per second\n", cached);
  return 0;
}
