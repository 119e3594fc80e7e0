// 200 thumbnails (160 pixels wide) from 12-megapixel JPEGs through the picture cache, against a full
// decode followed by a smooth scale of the same files, in one run; then the same 200 served again
// from the cache files. The pictures are written once into the build folder (bench/thumbnails/fixture).
#include "foundation/files/SarnImageFiles.h"
#include "foundation/imagecache/ImageCache.h"
#include "platform/ui/graphics/Picture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kPictures = 200;
constexpr int kDistinct = 10; // distinct contents, each written under 20 names
constexpr QSize kFullSize(4000, 3000);
const QSize kBox(160, 120);

QString fixtureDir() { return QCoreApplication::applicationDirPath() + "/fixture"; }
QString cacheDir() { return QCoreApplication::applicationDirPath() + "/thumbCache"; }
QString pictureName(int i) { return fixtureDir() + QString("/picture%1.jpg").arg(i, 3, 10, QChar('0')); }

// A photograph-like picture: soft gradients and waves with a little grain.
QImage makePicture(int seed) {
  QImage image(kFullSize, QImage::Format_RGB32);
  QRandomGenerator random(seed);
  const int w = image.width(), h = image.height();
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const int grain = int(random.bounded(6));
      const int wave = int(40 * std::sin((x + seed * 300) / 170.0) * std::cos(y / 130.0));
      line[x] = qRgb(std::clamp(x * 200 / w + wave + grain, 0, 255), std::clamp(y * 200 / h - wave + grain + 30, 0, 255),
                     std::clamp((x + y) / 40 + wave + grain, 0, 255));
    }
  }
  return image;
}

void makeFixture() {
  const QString done = fixtureDir() + "/complete";
  if (QFileInfo::exists(done)) return;
  QDir(fixtureDir()).removeRecursively();
  fprintf(stderr, "Writing %d JPEGs of %dx%d...\n", kPictures, kFullSize.width(), kFullSize.height());
  QDir().mkpath(fixtureDir());
  for (int d = 0; d < kDistinct; ++d) {
    const QImage image = makePicture(d);
    image.save(pictureName(d), "JPEG", 90);
    for (int i = d + kDistinct; i < kPictures; i += kDistinct) QFile::copy(pictureName(d), pictureName(i));
  }
  QFile(done).open(QIODevice::WriteOnly);
}

double gCacheSeconds = 0, gFullSeconds = 0, gCachedSeconds = 0;

double seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void thumbnailsThroughTheCache(bool fresh, double& result, benchmark::State& state) {
  for (auto _ : state) {
    if (fresh) QDir(cacheDir()).removeRecursively();
    TImageCache cache(nullptr);
    cache.SetCacheDir(cacheDir());
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPictures; ++i) benchmark::DoNotOptimize(cache.GetThumbnail(pictureName(i), kBox));
    result = seconds(start);
    state.SetIterationTime(result);
  }
  state.SetItemsProcessed(state.iterations() * kPictures);
}

void BM_CacheThumbnails(benchmark::State& state) { thumbnailsThroughTheCache(true, gCacheSeconds, state); }

void BM_FullDecodeAndSmoothScale(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPictures; ++i) {
      const QImage full = QImageReader(pictureName(i), "JPEG").read();
      const QSize size = full.size().scaled(kBox, Qt::KeepAspectRatioByExpanding);
      benchmark::DoNotOptimize(full.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    gFullSeconds = seconds(start);
    state.SetIterationTime(gFullSeconds);
  }
  state.SetItemsProcessed(state.iterations() * kPictures);
}

void BM_ServedFromCacheFiles(benchmark::State& state) { thumbnailsThroughTheCache(false, gCachedSeconds, state); }

BENCHMARK(BM_CacheThumbnails)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullDecodeAndSmoothScale)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServedFromCacheFiles)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  makeFixture();
  TSarnImageFiles tree;
  GlobalImageFiles = &tree;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  GlobalImageFiles = nullptr;
  if (gCacheSeconds > 0 && gFullSeconds > 0) {
    printf("Thumbnails through the cache:      %8.1f per second\n", kPictures / gCacheSeconds);
    printf("Full decode and smooth scale:      %8.1f per second\n", kPictures / gFullSeconds);
    printf("Ratio (cache / full decode):       %8.1f x (target: at least 12 x)\n", gFullSeconds / gCacheSeconds);
  }
  if (gCachedSeconds > 0)
    printf("The same %d again from cache files: %.1f ms (%.1f per second)\n", kPictures, gCachedSeconds * 1000,
           kPictures / gCachedSeconds);
  return 0;
}
