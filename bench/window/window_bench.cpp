// The real program (the Velmora binary as built) on an X server of its own under openbox, timed from outside by an
// X client that pings its main window every 100 ms (PingWatch.h) and by the processor time the kernel counts for
// it. Every run is a start of the program in a fresh home, on the demo content, with its settings from a first
// start before the runs (so that no run is a first start). Two things are measured:
// - the start with the splash as shipped, on the Pictures page, with 50, 500 and 5,000 presentations of the user's:
//   from the program's start until its main window shows and answers a ping within 100 ms;
// - an album of 1,000 and 20,000 camera pictures opened: the program started on another page with the album in
//   its user file and left until it is quiet, the Pictures page asked for with its key (Ctrl+I), and once the
//   program is quiet again the wheel turned down 30 notches over the list: the longest a ping waited for its
//   answer from the key, and from the wheel, until the program was quiet.
// The album's pictures are written once into the build folder (bench/window/pictures-N).
#include "bench/CameraPictures.h"
#include "bench/GrowthReport.h"
#include "bench/LoadAverage.h"
#include "bench/UserPresentations.h"
#include "bench/window/PingWatch.h"
#include "tests/journeys/XInput.h"
#include "tests/journeys/XServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = TPingWatch::Clock;
using namespace std::chrono_literals;

const std::vector<int> kPresentations = {50, 500, 5000};
const std::vector<int> kPictures = {1000, 20000};
constexpr auto kPingEvery = 100ms;
constexpr auto kAnswered = 100ms; // a window that answers within this is usable
constexpr double kStartTarget = 2.0, kStallTarget = 0.1;
constexpr int kWheelNotches = 30;

std::unique_ptr<TXServer> server;
std::unique_ptr<TXInput> input;
std::unique_ptr<TPingWatch> watch;
// The settings a first start left: on the page it starts on by default, and on the Pictures page.
QTemporaryDir settings;

QString program() {
  return qEnvironmentVariable("VELMORA_BENCH_PROGRAM", QStringLiteral(BENCH_PROGRAM));
}

// Processor seconds the process has used so far (user and system); negative once it is gone.
double cpuSeconds(pid_t pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return -1;
  const QByteArray text = stat.readAll();
  // The fields after the name, which is in parentheses and may hold anything.
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13) return -1;
  return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// One start of the program in a home of its own.
class TRun {
public:
  // The home gets the settings of that folder (none when empty) and the user file (none when empty).
  TRun(const QString& settingsFrom, const QString& userFile) {
    for (const char* sub : {"home/Desktop", "config/VelmoraV1", "data", "xdg", "tmp", "run", "cache"})
      QDir(fHome.path()).mkpath(sub);
    QFile::setPermissions(fHome.filePath("run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!settingsFrom.isEmpty()) copyTree(settingsFrom, fHome.filePath("config/Norvane"));
    if (!userFile.isEmpty()) {
      QFile f(fHome.filePath("config/VelmoraV1/Velmora.mvs"));
      if (f.open(QIODevice::WriteOnly)) f.write(userFile.toUtf8());
    }
    fStart = Clock::now();
    fPid = fork();
    if (fPid == 0) {
      const QByteArray root = fHome.path().toLocal8Bit();
      setenv("HOME", root + "/home", 1);
      setenv("XDG_CONFIG_HOME", root + "/config", 1);
      setenv("XDG_DATA_HOME", root + "/data", 1);
      setenv("XDG_CONFIG_DIRS", root + "/xdg", 1);
      setenv("XDG_CACHE_HOME", root + "/cache", 1);
      setenv("XDG_RUNTIME_DIR", root + "/run", 1);
      setenv("TMPDIR", root + "/tmp", 1);
      setenv("DISPLAY", server->Display().toLocal8Bit().constData(), 1);
      setenv("QT_QPA_PLATFORM", "xcb", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      for (const char* name : {"USERPROFILE", "APPDATA", "LOCALAPPDATA", "ProgramData", "PUBLIC", "TEMP", "TMP"})
        unsetenv(name);
      const QByteArray exe = program().toLocal8Bit(), data = QByteArray(BENCH_DEMO_DATA);
      execl(exe.constData(), exe.constData(), "-p", data.constData(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~TRun() { Stop(); }
  TRun(const TRun&) = delete;
  TRun& operator=(const TRun&) = delete;

  Clock::time_point Start() const { return fStart; }
  pid_t Pid() const { return fPid; }
  // Called on every turn of the watch (for a first start, which asks a question).
  std::function<void()> EachTurn;
  uint32_t Window() const { return fWindow; }
  const QString Settings() const { return fHome.filePath("config/Norvane"); }

  // Runs the watch until done holds (checked every 10 ms), pinging the main window once it shows; false when the
  // time ran out or the program ended.
  bool Until(const std::function<bool()>& done, std::chrono::seconds limit = 300s) {
    const Clock::time_point until = Clock::now() + limit;
    while (!done()) {
      if (Clock::now() > until || cpuSeconds(fPid) < 0) return false;
      if (EachTurn) EachTurn();
      if (!fWindow) fWindow = watch->MainWindow(fPid);
      if (fWindow && Clock::now() - fLastPing >= kPingEvery) {
        if (!fShown) fShown = Clock::now();
        fLastPing = Clock::now();
        watch->Ping(fWindow);
      }
      QThread::msleep(10);
      watch->Read();
    }
    return true;
  }
  // The main window shows and answers within kAnswered; when it first did.
  std::optional<Clock::time_point> Usable() {
    if (!Until([this] { return fShown && watch->FirstAnswerWithin(*fShown, kAnswered); }, 120s)) return std::nullopt;
    return watch->FirstAnswerWithin(*fShown, kAnswered);
  }
  // The program has used almost no processor time for a second and answers every ping in time; when it got there.
  std::optional<Clock::time_point> Quiet() {
    std::vector<std::pair<Clock::time_point, double>> samples;
    const bool quiet = Until([&] {
      const Clock::time_point now = Clock::now();
      samples.emplace_back(now, cpuSeconds(fPid));
      while (samples.size() > 1 && now - samples.front().first > 1s)
        samples.erase(samples.begin());
      return now - samples.front().first >= 900ms && samples.back().second - samples.front().second < 0.03 &&
             watch->AllAnsweredWithin(samples.front().first, kAnswered);
    });
    if (!quiet) return std::nullopt;
    return samples.front().first;
  }
  // Asks the window to close and waits for the program to end; ends it when it does not.
  void Stop() {
    if (fPid <= 0) return;
    if (fWindow) watch->Close(fWindow);
    for (int i = 0; i < 600 && waitpid(fPid, nullptr, WNOHANG) == 0; ++i)
      QThread::msleep(50);
    if (waitpid(fPid, nullptr, WNOHANG) == 0) {
      kill(fPid, SIGKILL);
      waitpid(fPid, nullptr, 0);
    }
    fPid = 0;
  }

private:
  static void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& f : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
      if (f.isDir())
        copyTree(f.filePath(), to + '/' + f.fileName());
      else
        QFile::copy(f.filePath(), to + '/' + f.fileName());
    }
  }

  QTemporaryDir fHome;
  pid_t fPid = 0;
  Clock::time_point fStart, fLastPing;
  std::optional<Clock::time_point> fShown;
  uint32_t fWindow = 0;
};

double seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

QString albumDir(int pictures) {
  return QFileInfo(QFile::symLinkTarget("/proc/self/exe")).absolutePath() + QString("/pictures-%1").arg(pictures);
}

QString albumUserFile(int pictures) {
  return QString("<?xml version=\"1.0\"?>\r\n<VELMORA><ALBUMS><ALBUM FOLDER=\"%1\" SEQ=\"1\"/></ALBUMS></VELMORA>\r\n")
      .arg(albumDir(pictures));
}

// The settings of a first start (on the default page), and of a start left on the Pictures page.
bool prepareSettings() {
  QString from;
  for (const bool pictures : {false, true}) {
    TRun run(from, QString());
    // A first start asks whether it may send figures of its use: no.
    run.EachTurn = [&run] {
      for (const auto& [window, title] : watch->Windows(run.Pid()))
        if (title.startsWith("Velmora Usage Information")) {
          input->Activate(window);
          input->Key("Escape");
        }
    };
    if (!run.Usable() || !run.Quiet()) return false;
    if (pictures) {
      input->Activate(run.Window());
      input->Key("i", {"Control_L"});
      if (!run.Quiet()) return false;
    }
    run.Stop();
    const QString kept = settings.filePath(pictures ? "pictures" : "default");
    QDir().mkpath(kept);
    for (const QFileInfo& f : QDir(run.Settings()).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
      QDir().rename(f.filePath(), kept + '/' + f.fileName());
    from = kept;
  }
  return true;
}

void startWithSplash(benchmark::State& state, int n) {
  for (auto _ : state) {
    TRun run(settings.filePath("pictures"), UserPresentationsFile(n));
    const std::optional<Clock::time_point> usable = run.Usable();
    if (!usable) {
      state.SkipWithError("the main window never answered");
      return;
    }
    const double s = seconds(*usable - run.Start());
    state.SetIterationTime(s);
    state.counters["start_s"] = s;
  }
}

void albumOpened(benchmark::State& state, int n) {
  if (!benchpictures::WriteAlbumFolder(albumDir(n), n, QSize(1600, 1200), QSize(160, 120))) {
    state.SkipWithError("the album could not be written");
    return;
  }
  for (auto _ : state) {
    TRun run(settings.filePath("default"), albumUserFile(n));
    if (!run.Usable() || !run.Quiet()) {
      state.SkipWithError("the program did not settle after its start");
      return;
    }
    input->Activate(run.Window());
    const Clock::time_point key = Clock::now();
    input->Key("i", {"Control_L"});
    const std::optional<Clock::time_point> opened = run.Quiet();
    const double openStall = watch->LongestWait(key);
    const QRect at = input->Geometry(run.Window());
    input->Move(at.center());
    const Clock::time_point wheel = Clock::now();
    for (int i = 0; i < kWheelNotches; ++i) {
      input->Press(5);
      input->Release(5);
    }
    const std::optional<Clock::time_point> scrolled = run.Quiet();
    if (!opened || !scrolled) {
      state.SkipWithError("the program did not settle with the album");
      return;
    }
    state.SetIterationTime(seconds(*opened - key));
    state.counters["open_s"] = seconds(*opened - key);
    state.counters["open_stall_s"] = openStall;
    state.counters["scroll_stall_s"] = watch->LongestWait(wheel);
  }
}

} // namespace

int main(int argc, char** argv) {
  server = std::make_unique<TXServer>(TWindowManager::Openbox);
  input = std::make_unique<TXInput>(server->Display());
  watch = std::make_unique<TPingWatch>(server->Display());
  for (int n : kPresentations)
    benchmark::RegisterBenchmark(benchgrowth::CaseName("BM_StartWithSplash", n).c_str(), startWithSplash, n)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  for (int n : kPictures)
    benchmark::RegisterBenchmark(benchgrowth::CaseName("BM_AlbumOpened", n).c_str(), albumOpened, n)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!prepareSettings()) {
    std::fprintf(stderr, "bench_window: the first starts of %s did not settle\n", qPrintable(program()));
    return 1;
  }
  const std::string loadBefore = LoadAverage();
  TRunsReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto median = [&](const char* prefix, int n, const char* counter) {
    return benchgrowth::Median(reporter, benchgrowth::CaseName(prefix, n), counter);
  };
  std::printf("\nThe real program on Xvfb under openbox, pinged every %lld ms from outside (medians of the runs); "
              "load average %s -> %s:\n",
              static_cast<long long>(kPingEvery.count()), loadBefore.c_str(), LoadAverage().c_str());
  // A case left out by a filter is not judged; one that ran and failed is.
  const auto ran = [&](const char* prefix, int n) { return reporter.Ran(benchgrowth::CaseName(prefix, n)); };
  double start = 0;
  bool started = true, anyStart = false;
  for (int n : kPresentations) {
    if (!ran("BM_StartWithSplash", n)) continue;
    anyStart = true;
    const double s = median("BM_StartWithSplash", n, "start_s");
    std::printf("start with the splash on the Pictures page, %5d presentations: %6.2f s\n", n, s);
    started = started && !std::isnan(s);
    start = std::max(start, s);
  }
  if (anyStart)
    std::printf("start: at most %.2f s (target at most %.1f s: %s)\n", start, kStartTarget,
                benchgrowth::Verdict(started && start <= kStartTarget));
  double stall = 0;
  bool opened = true, anyAlbum = false;
  for (int n : kPictures) {
    if (!ran("BM_AlbumOpened", n)) continue;
    anyAlbum = true;
    const double open = median("BM_AlbumOpened", n, "open_s"), openStall = median("BM_AlbumOpened", n, "open_stall_s"),
                 scrollStall = median("BM_AlbumOpened", n, "scroll_stall_s");
    std::printf("album of %5d pictures: quiet %6.2f s after the key; longest wait of a ping %.3f s opening, %.3f s "
                "scrolling\n",
                n, open, openStall, scrollStall);
    opened = opened && !std::isnan(openStall) && !std::isnan(scrollStall);
    stall = std::max({stall, openStall, scrollStall});
  }
  if (anyAlbum)
    std::printf("album: the window waited at most %.3f s (target at most %.1f s: %s)\n", stall, kStallTarget,
                benchgrowth::Verdict(opened && stall <= kStallTarget));
  return 0;
}
