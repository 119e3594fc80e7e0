#include "shell/ProgramMain.h"

#include "foundation/files/SarnImageFiles.h"
#include "foundation/log/Log.h"
#include "foundation/params/Params.h"
#include "foundation/trace/StackTrace.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Threads.h"
#include "platform/sys/EndRequest.h"
#include "platform/sys/Environment.h"
#include "platform/ui/DisplayLoss.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StartFailure.h"
#include "platform/ui/ToolkitApplication.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowTexts.h"
#include "shell/Startup.h"
#include "shell/StartupInstance.h"
#include "uikit/options/OptionDlg.h"

#include <QDateTime>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <gnu/libc-version.h>
#include <pthread.h>
#include <unistd.h>

QString LogTimeStamp() {
  return QDateTime::currentDateTime().toString(QStringLiteral(" yyyyMMdd HHmmss"));
}

namespace {

// The user is told in the plain box: the window and its translator do not exist yet.
void Tell(const QString& text, const QString& title) {
  ShellMessageBox(text, title, mbOK | mbPlainBody);
}

// Whether this start writes the user's files, hands its command line over to the one that does, runs beside it,
// or ends. A start that hands over ends at once, with no last line: but the lines kept in memory (--LogCache)
// still reach the file, and the start-up lock goes.
void SettleWriter(TWriterLock& lock) {
  const QString userFile = StartUserFile();
  if (!lock.Take(userFile)) TWriterLock::JoinWritersSession(userFile);
  const TStartDecision start = DecideStart(HasParam(QStringLiteral("--Allow2")), HasParam(QStringLiteral("--Restart")),
                                           LiveInstanceProbe(userFile, lock, ParamList().ToQStringList(), Tell));
  switch (start.Role) {
  case TStartRole::srWriter:
    // Temporary files of the user file that a killed run left: only the writer writes it.
    RemoveStaleTemporaries(userFile);
    break;
  case TStartRole::srHandedOver:
    StartupLock.Release();
    FinishLogging();
    std::_Exit(0);
  case TStartRole::srBeside:
    LogLine(QStringLiteral("Velmora already running: this one runs beside it and does not write ") + userFile);
    WritesUserFiles = false;
    break;
  case TStartRole::srRefused:
    LogLine(QStringLiteral("Velmora already running: this start ends"));
    if (!start.Message.isEmpty()) {
      LogLine(start.Message);
      Tell(start.Message, kAlreadyRunningTitle);
    }
    StartupAborted = true;
    break;
  }
}

std::atomic<bool> gRunning{false};
TWriterLock* gWriterLock = nullptr;
bool gClosing = false; // main thread only

// The display went away while the program runs. The toolkit cannot go on (it would end the process at the next event
// it handles) and nothing may wait for the display: the window closes here, on the main thread, the way a request to
// end closes it, saving what the user had without asking; the movie's threads stop without waiting for the display.
// Then the process ends, its locks released. Come while the window closes already, it ends the process at once.
[[noreturn]] void EndWithoutDisplay() {
  LogLine(QStringLiteral("The display went away: Velmora saves the user's work and ends"));
  if (!gClosing) {
    gClosing = true;
    RequestEnd();
    Application()->Terminate();
    if (fVelmora) fVelmora->CloseOnEndRequest();
  }
  if (gWriterLock) gWriterLock->Release();
  StartupLock.Release();
  LogLine(QStringLiteral("Last line at ") + LogTimeStamp());
  FinishLogging();
  std::_Exit(0);
}

// A library that ends the process while the loop runs (the display went away in a way the program's own handlers do
// not catch) runs the same end, when it does so on the main thread; another thread never closes the window.
void EndOnExitDuringRun() {
  if (gRunning && IsMainThread()) EndWithoutDisplay();
}

} // namespace

int ProgramMain(int argc, char** argv) {
  // First of all, so that another start does not take this one for stalled while it gets going.
  StartupLock.Acquire();
  // A write past the file-size limit fails with its error, which the writer reports, instead of ending the program.
  // Caught rather than ignored: the programs this one starts get the usual behaviour back.
  std::signal(SIGXFSZ, [](int) {});
  InstallStackTraceHooks();
  InitEnvironment();
  SetProcessCommandLine(argc, argv);
  try {
    InitParams();
    InitWinHelpers();
    InitLogging();
  } catch (const std::exception& e) {
    ReportStartFailure(QStringLiteral("Velmora"), QString::fromLocal8Bit(e.what()), argc, argv);
    return 1;
  }
  // The movie player draws through SDL into an X11 window of its own: under Wayland the toolkit runs on
  // the X11 server Wayland provides. What the environment sets already stands (the tests keep dummies).
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
      (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland"))
    setenv("QT_QPA_PLATFORM", "xcb", 0);
  setenv("SDL_VIDEODRIVER", "x11", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_NO_SIGNAL_HANDLERS", "1", 0);
  CreateToolkitApplication(argc, argv);

  pthread_setname_np(pthread_self(), "MainThread");
  LogLine(QStringLiteral("Velmora Version: ") + GetProgramVersion(QStringLiteral("1111"), true) +
          QStringLiteral(" at ") + LogTimeStamp());
  LogLine(QStringLiteral("glibc malloc %1 True").arg(QString::fromLatin1(gnu_get_libc_version())));

  TWriterLock writerLock;
  SettleWriter(writerLock);
  gWriterLock = &writerLock;

  Application()->Initialize();
  InstallOptionDialog();
  Application()->SetTitle(WritesUserFiles ? QStringLiteral("Velmora")
                                          : QStringLiteral("Velmora ") + MainWindowTexts::kBesideSuffix);
  // Containers that cannot be mounted are named to the user in the plain warning box.
  ImageFilesWarning = [](const QString& text) {
    PlatformMessageBox(text, Application()->Title(), MB_OK | MB_ICONWARNING);
  };
  fVelmora = nullptr;
  if (!StartupAborted) Application()->CreateForm(fVelmora);
  // Registered after the toolkit's own exit handlers, so that it runs before them.
  std::atexit(EndOnExitDuringRun);
  SetDisplayLostHandler(EndWithoutDisplay);
  gRunning = true;
  if (!StartupAborted) Application()->Run();
  gRunning = false;
  // Asked from outside to end, the run ended with every box and dialog closed: the window closes now.
  gClosing = true;
  if (fVelmora && EndRequested()) fVelmora->CloseOnEndRequest();
  // A request that comes while the program ends changes nothing, to the last line.
  SetEndRequestHandler([] {});
  StartupLock.Release();
  Free(fVelmora);
  fVelmora = nullptr;
  gWriterLock = nullptr;
  SetDisplayLostHandler(nullptr);
  LogLine(QStringLiteral("Last line at ") + LogTimeStamp());
  FinishLogging();
  RemoveStackTraceHooks();
  return 0;
}
