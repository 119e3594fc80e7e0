// Reading a 500 MB container (four large entries and 10,000 small ones) through entry streams against
// reading the same bytes from plain files, and the time to open the container and look up every name.
// The fixture is written once into the build folder (bench/container_read/fixture) and reused.
#include "bench/RunsReporter.h"
#include "foundation/files/QVFImageFile.h"
#include "tools/qvnwriter/QVNWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// The four large entries come first in every list of names, so an entry's index alone tells its
// size (sizeOf).
constexpr int kLargeEntries = 4;
constexpr int64_t kLargeSize = 100LL << 20; // 4 x 100 MB
constexpr int kSmallEntries = 10000;
constexpr int64_t kSmallSize = 10 << 10; // 10,000 x 10 KB (about 100 MB)
// Both read benches drain their streams through one buffer of this size, so they read in the same
// chunks.
constexpr int64_t kChunk = 64 << 10;

QString fixtureDir() {
  return QCoreApplication::applicationDirPath() + "/fixture";
}
QString containerPath() {
  return fixtureDir() + "/bench.qvn";
}

// Backslash-separated names, the small entries grouped 500 to a set: index 1234 is
// "pictures\set2\small1234.png".
QStringList entryNames() {
  QStringList names;
  for (int i = 0; i < kLargeEntries; ++i)
    names << QString("movies\\large%1.mp4").arg(i);
  for (int i = 0; i < kSmallEntries; ++i)
    names << QString("pictures\\set%1\\small%2.png").arg(i / 500).arg(i);
  return names;
}

int64_t sizeOf(int index) {
  return index < kLargeEntries ? kLargeSize : kSmallSize;
}

// Seeds a linear congruential sequence from the index and keeps the top byte of each step, so the
// same index always gives the same bytes for both the container and its plain copy.
QByteArray bytesOf(int index, int64_t size) {
  QByteArray b(qsizetype(size), Qt::Uninitialized);
  uint32_t x = 2654435761u * uint32_t(index + 1);
  for (qsizetype i = 0; i < b.size(); ++i) {
    x = x * 1664525u + 1013904223u;
    b[i] = char(x >> 24);
  }
  return b;
}

// Writes the container and the plain files unless a complete fixture is there already.
void makeFixture() {
  const QStringList names = entryNames();
  // The marker is written last, so an interrupted write leaves none and the next run empties the
  // folder and starts again.
  const QString done = fixtureDir() + "/complete";
  if (QFileInfo::exists(done)) return;
  fprintf(stderr, "Writing the fixture (%d entries, about 500 MB, and the same as plain files)...\n",
          int(names.size()));
  QDir(fixtureDir()).removeRecursively();
  QDir().mkpath(fixtureDir() + "/plain");
  TQVNWriter w(containerPath());
  for (int i = 0; i < names.size(); ++i) {
    const QByteArray data = bytesOf(i, sizeOf(i));
    w.AddEntry(names[i], data, Now());
    // Backslashes become folders: "pictures/set2/small1234.png" under plain.
    const QString plain = fixtureDir() + "/plain/" + QString(names[i]).replace('\\', '/');
    QDir().mkpath(QFileInfo(plain).absolutePath());
    TFileStream f(plain, fmCreate);
    f.WriteBuffer(data.constData(), data.size());
  }
  w.Finish();
  TFileStream(done, fmCreate);
}

// Reads until Read gives zero or less; the total read, a whole entry on success.
int64_t drain(TStream& s, QByteArray& buf) {
  int64_t total = 0;
  for (int64_t r; (r = s.Read(buf.data(), buf.size())) > 0;)
    total += r;
  return total;
}

void BM_ContainerEntryStreams(benchmark::State& state) {
  const QStringList names = entryNames();
  QByteArray buf(kChunk, Qt::Uninitialized);
  // Opened once outside the timed loop, so only opening each entry's stream and reading it is
  // timed.
  TSarnFileSystem fs(containerPath(), true);
  int64_t bytes = 0;
  for (auto _ : state)
    for (const QString& n : names) {
      auto s = fs.openStream(n, oaCreateNever);
      bytes += drain(*s, buf);
    }
  // Bytes summed over every pass; the library turns them into the bytes_per_second counter that
  // main compares.
  state.SetBytesProcessed(bytes);
}

void BM_PlainFiles(benchmark::State& state) {
  QStringList paths;
  for (const QString& n : entryNames())
    paths << fixtureDir() + "/plain/" + QString(n).replace('\\', '/');
  QByteArray buf(kChunk, Qt::Uninitialized);
  int64_t bytes = 0;
  for (auto _ : state)
    for (const QString& p : paths) {
      // Opened and closed per file, as each entry stream is opened per entry.
      TFileStream f(p, fmOpenRead | fmShareDenyNone);
      bytes += drain(f, buf);
    }
  state.SetBytesProcessed(bytes);
}

void BM_OpenAndLookUpEveryName(benchmark::State& state) {
  const QStringList names = entryNames();
  for (auto _ : state) {
    // Opened inside the loop, so the time includes opening the container.
    TSarnFileSystem fs(containerPath(), true);
    for (const QString& n : names)
      benchmark::DoNotOptimize(fs.FindEntry(n.toUpper()));
  }
  // Each pass looks up all 10,004 names.
  state.SetItemsProcessed(state.iterations() * names.size());
}

// At least three seconds each, so several passes over the roughly 500 MB.
BENCHMARK(BM_ContainerEntryStreams)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_PlainFiles)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_OpenAndLookUpEveryName)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  makeFixture();
  TRunsReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // A benchmark left out by a filter reads as 0, so the ratio is printed only when both ran; 900
  // MB/s against 1,000 MB/s gives 0.90, met.
  const double container = reporter.Counter("BM_ContainerEntryStreams", "bytes_per_second");
  const double plain = reporter.Counter("BM_PlainFiles", "bytes_per_second");
  if (container > 0 && plain > 0)
    printf("\nentry streams: %.0f MB/s, plain files: %.0f MB/s, ratio %.2f (target at least 0.90: %s)\n",
           container / 1e6, plain / 1e6, container / plain, container >= 0.9 * plain ? "met" : "NOT met");
  benchmark::Shutdown();
  return 0;
}
