// Closing the main window after an album of 1,000 pictures was listed: the main window starts on the demo content
// in a fresh home folder (as the program starts it, offscreen), lists the album on the pictures page until every
// thumbnail has arrived, and is then closed and freed; only the close and the freeing are timed. A close ends the
// program's application, so each run is a process of its own. The album's pictures are written once into the build
// folder (bench/close/album).
#include "foundation/imagecache/ImageCache.h"
#include "library/ListsView.h"
#include "foundation/params/Params.h"
#include "foundation/xml/XMLModel.h"
#include "platform/sys/Environment.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ToolkitApplication.h"
#include "shell/MainWindow.h"
#include "shell/Startup.h"
#include "tests/platform/TempHome.h"
#include "tools/demoinitial/DemoInitialFiles.h"
#include "uikit/options/OptionDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>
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

// Runs the event loop until done holds or a minute has passed.
template <class F> bool processUntil(F done) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > 60000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents();
  }
  return true;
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
  int argc = 1;
  static char name[] = "bench_close";
  static char* argv[] = {name, nullptr};
  CreateToolkitApplication(argc, argv);
  Application()->Initialize();
  InstallOptionDialog();
  makeAlbum();
  TempHome home;
  QDir().mkpath(home.path("run"));
  QFile::setPermissions(home.path("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  home.set("XDG_RUNTIME_DIR", home.path("run"));
  home.set("VELMORA_WINDOW_SCOPE", home.root);
  InitEnvironment();
  WriteInitialUpdate(BENCH_DEMO_DATA, ProgramDownloadFolder());
  SetProcessCommandLine(QStringList{"/opt/velmora/Velmora", "-p", BENCH_DEMO_DATA});
  InitParams(false);
  auto* w = new TfVelmora(Application());
  w->DoCreate();
  w->Show();
  if (!processUntil([&] { return w->showComplete && !StartupInProgress; })) return -1;
  Application()->SetMainForm(w);
  TXMLElement* album = w->Content().AlbumsXML->NewElement("ALBUM");
  album->SetAttribute("FOLDER", albumDir());
  album->SetAttribute("SEQ", "99");
  w->Lists().forceRefreshAlbums = true;
  TAction* pictures = w->Named<TAction>("aViewPictures");
  pictures->SetChecked(true);
  pictures->SetTag(1);
  w->AdjustMainArea(pictures);
  pictures->SetTag(0);
  const QImage loading = w->anImageCache->LoadingImage()->Graphic()->ToImage();
  auto* box = w->Named<TWinControl>("sbPictures");
  if (!processUntil([&] { return tilesIn(box) >= kPictures && thumbnailsDrawn(w->pArea, loading); })) return -2;
  const auto start = std::chrono::steady_clock::now();
  w->Named<TAction>("aClose")->Execute();
  Free(w);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::vector<double> gSeconds;

void BM_CloseAfterALargeAlbum(benchmark::State& state) {
  for (auto _ : state) {
    int link[2];
    if (pipe(link) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const pid_t child = fork();
    if (child == 0) {
      close(link[0]);
      const double seconds = closeOnce();
      (void)!write(link[1], &seconds, sizeof seconds);
      _exit(0);
    }
    close(link[1]);
    double seconds = -3;
    (void)!read(link[0], &seconds, sizeof seconds);
    close(link[0]);
    waitpid(child, nullptr, 0);
    if (seconds < 0) {
      state.SkipWithError(seconds == -2 ? "the album was not listed" : "the main window did not show");
      return;
    }
    gSeconds.push_back(seconds);
    state.SetIterationTime(seconds);
  }
}

BENCHMARK(BM_CloseAfterALargeAlbum)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!gSeconds.empty()) {
    std::sort(gSeconds.begin(), gSeconds.end());
    printf("Close after an album of %d pictures: %5.2f s median of %d, %5.2f s at most (target: at most %.1f s)\n",
           kPictures, gSeconds[gSeconds.size() / 2], int(gSeconds.size()), gSeconds.back(), kTargetSeconds);
  }
  return 0;
}
