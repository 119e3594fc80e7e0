// The main window run as the program starts it (offscreen, in a fresh home folder, on the demo content), in a
// process of its own per run: a close ends the program's application, and one run's heap must not weigh on the next.
// For the benches that time what the window does; a bench that includes this defines BENCH_DEMO_DATA.
#pragma once

#include "foundation/params/Params.h"
#include "foundation/regconfig/RegConfig.h"
#include "platform/ui/Actions.h"
#include "platform/sys/Environment.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ToolkitApplication.h"
#include "shell/MainWindow.h"
#include "shell/Startup.h"
#include "tests/platform/TempHome.h"
#include "tools/demoinitial/DemoInitialFiles.h"
#include "uikit/options/OptionDlg.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTimer>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace benchrun {

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the event loop until done holds or the time is up. The longest single turn of the loop (the longest the
// window could not answer) is raised into longestTurn when given. A turn is one pass of the event dispatcher, as
// the window's own loop makes it: the window's input is read at the start of each, and what is ready (its input,
// timers, the events posted) is delivered; a pass that finds nothing ready returns at once, so no wait is counted.
template <class F> bool ProcessUntil(F done, double* longestTurn = nullptr, double timeoutSeconds = 600) {
  const auto start = std::chrono::steady_clock::now();
  while (!done()) {
    if (SecondsSince(start) > timeoutSeconds) return false;
    const auto turn = std::chrono::steady_clock::now();
    QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
    if (longestTurn) *longestTurn = std::max(*longestTurn, SecondsSince(turn));
  }
  return true;
}

// The most memory the process has held, in MiB.
inline double PeakMemoryMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}

// The process's toolkit application, and a fresh home folder for the life of the result.
inline std::unique_ptr<TempHome> FreshHome() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  CreateToolkitApplication(argc, argv);
  Application()->Initialize();
  InstallOptionDialog();
  auto home = std::make_unique<TempHome>();
  QDir().mkpath(home->path("run"));
  QFile::setPermissions(home->path("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  home->set("XDG_RUNTIME_DIR", home->path("run"));
  home->set("VELMORA_WINDOW_SCOPE", home->root);
  InitEnvironment();
  WriteInitialUpdate(BENCH_DEMO_DATA, ProgramDownloadFolder());
  return home;
}

// Closes the window as the close command does and frees it; the seconds that took.
inline double CloseMainWindow(TfVelmora* w) {
  const auto start = std::chrono::steady_clock::now();
  w->Named<TAction>(QStringLiteral("aClose"))->Execute();
  Free(w);
  return SecondsSince(start);
}

// Writes the user file where the program looks for it in the home folder; false when it could not.
inline bool WriteUserFile(const TempHome& home, const QString& xml) {
  const QString folder = home.path("config/VelmoraV1");
  QFile file(folder + "/Velmora.mvs");
  return QDir().mkpath(folder) && file.open(QIODevice::WriteOnly) && file.write(xml.toUtf8()) >= 0;
}

// Stores the page the next start shows, as a close on that page stores it.
inline void StoreStartPage(TRefreshItem page) {
  TRegConfig settings(nullptr);
  settings.SetPreviousVersions(true);
  settings.SetDefaultKeyBase();
  settings.SetInteger(QStringLiteral("CurrentPage"), int(page));
}

// Starts the main window on the demo content and waits until it has shown; nothing when it did not get there.
inline TfVelmora* StartMainWindow() {
  SetProcessCommandLine(QStringList{"/opt/velmora/Velmora", "-p", BENCH_DEMO_DATA});
  InitParams(false);
  auto* w = new TfVelmora(Application());
  w->DoCreate();
  w->Show();
  if (!ProcessUntil([&] { return w->showComplete && !StartupInProgress; })) return nullptr;
  Application()->SetMainForm(w);
  return w;
}

// Shows a page as a click on its button does.
inline void ShowPage(TfVelmora* w, const QString& action) {
  auto* page = w->Named<TAction>(action);
  page->SetChecked(true);
  page->SetTag(1);
  w->AdjustMainArea(page);
  page->SetTag(0);
}

// Runs the work in the event loop's next turn, as a click delivered to the window runs it: the time the work takes
// counts among the turns ProcessUntil watches, the longest the window could not answer.
inline void InNextTurn(std::function<void()> work) {
  QTimer::singleShot(0, QCoreApplication::instance(), std::move(work));
}

// Runs one measurement in a child process and hands back its N figures; nothing when the child failed (a figure
// that is not a number) or ended without giving them.
template <size_t N> std::optional<std::array<double, N>> InChild(const std::function<std::array<double, N>()>& run) {
  int link[2];
  if (pipe(link) != 0) return std::nullopt;
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    close(link[0]);
    const std::array<double, N> figures = run();
    (void)!write(link[1], figures.data(), sizeof figures);
    _exit(0);
  }
  close(link[1]);
  std::array<double, N> figures{};
  const bool read_ = read(link[0], figures.data(), sizeof figures) == ssize_t(sizeof figures);
  close(link[0]);
  waitpid(child, nullptr, 0);
  for (double f : figures)
    if (std::isnan(f)) return std::nullopt;
  return read_ ? std::optional(figures) : std::nullopt;
}

} // namespace benchrun
